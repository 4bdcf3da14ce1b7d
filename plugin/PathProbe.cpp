#include "PathProbe.h"

#include <windows.h>

#include <algorithm>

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
    switch (error) {
    case ERROR_NOT_READY:
    case ERROR_REM_NOT_LIST:
    case ERROR_BAD_NETPATH:
    case ERROR_NETWORK_BUSY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NET_RESP:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NET_NAME:
    case ERROR_SEM_TIMEOUT:
    case ERROR_NO_NET_OR_BAD_PATH:
    case ERROR_NO_NETWORK:
    case ERROR_CONNECTION_REFUSED:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
    case ERROR_PORT_UNREACHABLE:
        return true;
    default:
        return false;
    }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Offset just past `components` separator-ended components starting at `from`,
// stepping over double-byte characters whole.
std::size_t SkipComponents(const std::string& text, std::size_t from, int components) {
    std::size_t i = from;
    while (i < text.size()) {
        const auto byte = static_cast<BYTE>(text[i]);
        if (IsDBCSLeadByte(byte) && i + 1 < text.size()) {
            i += 2;
            continue;
        }
        if (IsSeparator(text[i]) && --components == 0) return i;
        ++i;
    }
    return i;
}

}  // namespace

std::string ReachabilityRoot(const std::string& path) {
    std::string rest = path;
    if (StartsWith(rest, "\\\\?\\") || StartsWith(rest, "\\\\.\\")) {
        rest.erase(0, 4);
        if (rest.size() >= 4 && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, rest.c_str(), 4,
                                               "UNC\\", 4) == CSTR_EQUAL) {
            rest = "\\\\" + rest.substr(4);
        }
    }
    if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
        const std::size_t end = SkipComponents(rest, 2, 2);
        return rest.substr(0, end);
    }
    const auto first = static_cast<unsigned char>(rest.empty() ? 0 : rest[0]);
    if (rest.size() >= 2 && rest[1] == ':' && ((first | 0x20) >= 'a' && (first | 0x20) <= 'z')) {
        return rest.substr(0, 2);
    }
    return {};
}

bool PathProbe::IsUnreachable(const std::string& root) const {
    return std::any_of(_unreachableRoots.begin(), _unreachableRoots.end(),
                       [&](const std::string& known) { return lstrcmpiA(known.c_str(), root.c_str()) == 0; });
}

PathPresence PathProbe::Query(const std::string& path) {
    if (path.empty()) return PathPresence::Missing;

    const std::string root = ReachabilityRoot(path);
    if (!root.empty() && IsUnreachable(root)) return PathPresence::Unknown;

    // The attributes of this exact path: no directory search, so a name
    // holding '?' or '*' can never match some other file.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathPresence::Directory : PathPresence::File;
    }
    const DWORD error = GetLastError();
    if (MeansNotThere(error)) return PathPresence::Missing;
    if (!root.empty() && MeansRootUnreachable(error)) _unreachableRoots.push_back(root);
    return PathPresence::Unknown;
}
