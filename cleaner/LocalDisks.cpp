#include "LocalDisks.h"

#include "PathProbe.h"

#include <windows.h>

bool LocalDisks::Hold(const std::wstring& path) {
    const std::wstring root = ReachabilityRoot(path);
    if (root.size() != 2 || root[1] != L':') return false;
    const int index = (root[0] | 0x20) - L'a';
    Kind& kind = _letters[index];
    if (kind == Kind::Unasked) {
        const wchar_t rootFolder[] = {root[0], L':', L'\\', L'\0'};
        const UINT type = GetDriveTypeW(rootFolder);
        kind = type == DRIVE_FIXED || type == DRIVE_RAMDISK ? Kind::Local : Kind::Elsewhere;
    }
    return kind == Kind::Local;
}
