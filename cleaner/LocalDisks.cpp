#include "LocalDisks.h"

#include "PathForms.h"

#include <windows.h>

bool LocalDisks::Hold(const std::wstring& path) {
    const wchar_t letter = DriveLetterOf(path);
    if (!letter) return false;
    Kind& kind = _letters[(letter | 0x20) - L'a'];
    if (kind == Kind::Unasked) {
        const wchar_t rootFolder[] = {letter, L':', L'\\', L'\0'};
        const UINT type = GetDriveTypeW(rootFolder);
        kind = type == DRIVE_FIXED || type == DRIVE_RAMDISK ? Kind::Local : Kind::Elsewhere;
    }
    return kind == Kind::Local;
}
