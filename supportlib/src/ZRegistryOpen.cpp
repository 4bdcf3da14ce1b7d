// Opening a subkey for the access the caller needs, and no more.
#include "ZRegistry.h"

namespace zvk {

LSTATUS ZRegistry::OpenSubKey(const wchar_t* subKey, REGSAM access, ZRegistry& opened) const {
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(_hKey, subKey, 0, access, &key);
    // On failure whatever the platform left in the out argument is not ours to close.
    if (status == ERROR_SUCCESS) opened = ZRegistry(key);
    return status;
}

}  // namespace zvk
