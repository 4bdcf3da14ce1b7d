#include "LocalDisks.h"

#include "PathProbe.h"

#include <windows.h>

namespace {

bool IsDriveLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// The drive letter a path lies on; 0 for none. "X:..." is read in place, the
// common case; prefixed forms go through the reachability root.
wchar_t DriveOf(const std::wstring& path) {
    if (path.size() >= 2 && path[1] == L':') return IsDriveLetter(path[0]) ? path[0] : L'\0';
    const std::wstring root = ReachabilityRoot(path);
    return root.size() == 2 && root[1] == L':' ? root[0] : L'\0';
}

}  // namespace

bool LocalDisks::Hold(const std::wstring& path) {
    const wchar_t letter = DriveOf(path);
    if (!letter) return false;
    Kind& kind = _letters[(letter | 0x20) - L'a'];
    if (kind == Kind::Unasked) {
        const wchar_t rootFolder[] = {letter, L':', L'\\', L'\0'};
        const UINT type = GetDriveTypeW(rootFolder);
        kind = type == DRIVE_FIXED || type == DRIVE_RAMDISK ? Kind::Local : Kind::Elsewhere;
    }
    return kind == Kind::Local;
}
