#include "PathProbe.h"

#include <windows.h>

namespace {

// Errors that mean "nothing by that name is there". Everything else leaves
// existence open.
bool MeansNotThere(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
        return true;
    default:
        return false;
    }
}

// Errors that say the root as a whole is out of reach (server, share or
// removable drive), so asking about its other paths would only wait again.
bool MeansRootUnreachable(DWORD error) {
    // The network family, ERROR_REM_NOT_LIST (51) to ERROR_REDIR_PAUSED (72):
    // servers, shares and redirectors that do not answer or refuse the session.
    // Wine answers an unknown server with ERROR_BAD_DEV_TYPE (66), inside it.
    if (error >= ERROR_REM_NOT_LIST && error <= ERROR_REDIR_PAUSED) return true;
    switch (error) {
    case ERROR_NOT_READY:
    case ERROR_SEM_TIMEOUT:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NO_NET_OR_BAD_PATH:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
    case ERROR_PROTOCOL_UNREACHABLE:
    case ERROR_PORT_UNREACHABLE:
    case ERROR_CONNECTION_REFUSED:
    case ERROR_CONNECTION_ABORTED:
    case ERROR_CONNECTION_UNAVAIL:
    case ERROR_NO_NETWORK:
    case ERROR_NOT_CONNECTED:
    case ERROR_BAD_DEVICE:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_NO_MEDIA_IN_DRIVE:
        return true;
    default:
        return false;
    }
}

}  // namespace

AttributeError ClassifyAttributeError(unsigned long error) {
    if (MeansNotThere(error)) return AttributeError::NotThere;
    if (MeansRootUnreachable(error)) return AttributeError::RootUnreachable;
    return AttributeError::CannotTell;
}

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

// "\\?\" (no normalisation) and "\\.\" (devices) name one place already.
bool HasVerbatimPrefix(const std::wstring& path) {
    return StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\");
}

// Offset of the `components`-th separator from `from` on, or the end.
std::size_t SkipComponents(const std::wstring& text, std::size_t from, int components) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (IsSeparator(text[i]) && --components == 0) return i;
    }
    return text.size();
}

}  // namespace

bool SameRoot(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

bool MayExist(PathPresence presence) {
    return presence != PathPresence::Missing;
}

std::wstring ReachabilityRoot(const std::wstring& path) {
    std::wstring rest = path;
    if (HasVerbatimPrefix(rest)) {
        rest.erase(0, 4);
        if (rest.size() >= 4 && SameRoot(rest.substr(0, 4), L"UNC\\")) rest = L"\\\\" + rest.substr(4);
    }
    if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
        return rest.substr(0, SkipComponents(rest, 2, 2));
    }
    if (rest.size() >= 2 && rest[1] == L':' && IsDriveLetter(rest[0])) return rest.substr(0, 2);
    return {};
}

bool IsAbsolutePath(const std::wstring& path) {
    if (HasVerbatimPrefix(path)) return true;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
    return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]);
}

std::wstring QueryForm(const std::wstring& path) {
    if (path.size() < MAX_PATH || HasVerbatimPrefix(path)) return path;
    if (!IsAbsolutePath(path)) return {};
    // The "\\?\" form skips the platform's normalisation, so it is made from
    // the full path the platform would have made ("..", "/", trailing dots).
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    full.resize(length);
    if (full.size() >= 2 && IsSeparator(full[0]) && IsSeparator(full[1]))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

PathProbe::Root* PathProbe::Find(const std::wstring& root) {
    for (Root& known : _roots) {
        if (SameRoot(known.name, root)) return &known;
    }
    return nullptr;
}

void PathProbe::Remember(const std::wstring& root, bool reachable) {
    if (Root* known = Find(root)) {
        known->reachable = reachable;
    } else {
        _roots.push_back({root, reachable});
    }
}

bool PathProbe::DriveRootExists(const std::wstring& drive) {
    if (const Root* known = Find(drive)) return known->reachable;
    const std::wstring rootFolder = drive + L"\\";
    const bool exists = GetFileAttributesW(rootFolder.c_str()) != INVALID_FILE_ATTRIBUTES;
    Remember(drive, exists);
    return exists;
}

namespace {

bool IsDriveRoot(const std::wstring& root) {
    return root.size() == 2 && root[1] == L':';
}

// One attribute query of `form`, the exact path: no directory search, so a
// name holding '?' or '*' can never match some other file. A drive path that
// is not found asks `driveRootExists`; `rootUnreachable` is set when the
// error says the path's root is out of reach (the answer is CannotTell then,
// for the caller to judge by what it knows of the root). Allocates nothing.
template <typename DriveRootExists>
PathPresence AskForm(const wchar_t* form, bool onDrive, DriveRootExists driveRootExists,
                     bool& rootUnreachable) {
    const DWORD attributes = GetFileAttributesW(form);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathPresence::Directory : PathPresence::File;
    }
    const AttributeError error = ClassifyAttributeError(GetLastError());
    if (error == AttributeError::NotThere) {
        // A server that answers "not there" is there; a drive letter may have
        // no volume behind it now (an unplugged stick, an unmapped drive).
        return !onDrive || driveRootExists() ? PathPresence::Missing : PathPresence::RootUnreachable;
    }
    rootUnreachable = error == AttributeError::RootUnreachable;
    return PathPresence::CannotTell;
}

}  // namespace

PathPresence PathProbe::Query(const std::wstring& path) {
    if (path.empty()) return PathPresence::Missing;
    if (!IsAbsolutePath(path)) return PathPresence::NotAbsolute;

    const std::wstring root = ReachabilityRoot(path);
    if (!root.empty()) {
        const Root* known = Find(root);
        if (known && !known->reachable) return PathPresence::RootUnreachable;
    }

    const std::wstring query = QueryForm(path);
    if (query.empty()) return PathPresence::CannotTell;

    bool rootUnreachable = false;
    const PathPresence presence = AskForm(
        query.c_str(), IsDriveRoot(root), [&] { return DriveRootExists(root); }, rootUnreachable);
    if (rootUnreachable && !root.empty()) {
        Remember(root, false);
        return PathPresence::RootUnreachable;
    }
    return presence;
}

PlaceProbe::PlaceProbe(const std::wstring& root) noexcept
    : _hasRoot(!root.empty()), _driveRoot{IsDriveRoot(root) ? root[0] : L'\0', L':', L'\\', L'\0'} {}

bool PlaceProbe::DriveRootExists() noexcept {
    if (_driveRootKnown == Known::Unasked) {
        _driveRootKnown =
            GetFileAttributesW(_driveRoot) != INVALID_FILE_ATTRIBUTES ? Known::There : Known::Gone;
    }
    // A drive with no volume behind it is out of reach for its other paths too.
    _unreachable = _unreachable || _driveRootKnown == Known::Gone;
    return _driveRootKnown == Known::There;
}

PathPresence PlaceProbe::Ask(const std::wstring& form) noexcept {
    if (_unreachable) return PathPresence::RootUnreachable;
    if (form.empty()) return PathPresence::CannotTell;
    bool rootUnreachable = false;
    const PathPresence presence = AskForm(
        form.c_str(), _driveRoot[0] != L'\0', [this] { return DriveRootExists(); }, rootUnreachable);
    if (rootUnreachable && _hasRoot) {
        _unreachable = true;
        return PathPresence::RootUnreachable;
    }
    return presence;
}
