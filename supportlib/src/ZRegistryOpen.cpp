// Opening a subkey for the access the caller needs, and no more.
#include "ZRegistry.h"

namespace zvk {

LSTATUS ZRegistry::OpenSubKey(HKEY parent, const wchar_t* subKey, REGSAM access, ZRegistry& opened) {
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(parent, subKey, 0, access, &key);
    // On failure whatever the platform left in the out argument is not ours to close.
    if (status == ERROR_SUCCESS) opened = ZRegistry(key);
    return status;
}

}  // namespace zvk
