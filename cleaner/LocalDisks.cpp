#include "LocalDisks.h"

#include <windows.h>

bool IsLocalDisk(wchar_t letter) noexcept {
    const wchar_t rootFolder[] = {letter, L':', L'\\', L'\0'};
    const UINT type = GetDriveTypeW(rootFolder);
    return type == DRIVE_FIXED || type == DRIVE_RAMDISK;
}
