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

bool MayExist(PathPresence presence) {
    return presence != PathPresence::Missing;
}

std::optional<PathPresence> JudgedUnasked(const std::wstring& path) {
    if (path.empty()) return PathPresence::Missing;
    if (!IsAbsolutePath(path)) return PathPresence::NotAbsolute;
    return std::nullopt;
}

RootProbe::RootProbe(const std::wstring& root) noexcept
    : _hasRoot(!root.empty()),
      _driveRoot{root.size() == 2 && root[1] == L':' ? root[0] : L'\0', L':', L'\\', L'\0'} {}

PathPresence RootProbe::Unreachable() noexcept {
    // Once out of reach, out of reach for the rest of the pass.
    _unreachable.store(true, std::memory_order_relaxed);
    return PathPresence::RootUnreachable;
}

RootProbe::Known RootProbe::DriveRoot() noexcept {
    Known known = Known::Unasked;
    if (_driveRootKnown.compare_exchange_strong(known, Known::Asking, std::memory_order_acq_rel)) {
        known = GetFileAttributesW(_driveRoot) != INVALID_FILE_ATTRIBUTES ? Known::There : Known::Gone;
        _driveRootKnown.store(known, std::memory_order_release);
        return known;
    }
    // Another thread is asking it: its answer decides this path too, so that
    // a place asked by several threads judges exactly as one would. Waiting
    // here holds this thread no longer than that query holds the other.
    while (known == Known::Asking) {
        Sleep(1);
        known = _driveRootKnown.load(std::memory_order_acquire);
    }
    return known;
}

void RootProbe::AskDriveRoot() noexcept {
    if (_driveRoot[0] != L'\0' && !_unreachable.load(std::memory_order_relaxed)) DriveRoot();
}

RootProbe::Answer RootProbe::Ask(const std::wstring& form) noexcept {
    if (_unreachable.load(std::memory_order_relaxed)) return {PathPresence::RootUnreachable, false};
    if (form.empty()) return {PathPresence::CannotTell, false};
    return {AskPlatform(form), true};
}

PathPresence RootProbe::AskPlatform(const std::wstring& form) noexcept {
    // One attribute query of the exact path: no directory search, so a name
    // holding '?' or '*' can never match some other file.
    const DWORD attributes = GetFileAttributesW(form.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathPresence::Directory : PathPresence::File;
    }
    switch (ClassifyAttributeError(GetLastError())) {
    case AttributeError::NotThere:
        // A server that answers "not there" is there; a drive letter may have
        // no volume behind it now (an unplugged stick, an unmapped drive).
        if (_driveRoot[0] == L'\0') return PathPresence::Missing;
        return DriveRoot() == Known::There ? PathPresence::Missing : Unreachable();
    case AttributeError::RootUnreachable:
        return _hasRoot ? Unreachable() : PathPresence::CannotTell;
    default:
        return PathPresence::CannotTell;
    }
}
