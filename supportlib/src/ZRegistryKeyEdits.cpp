// Making and removing subkeys.
#include "ZRegistry.h"

namespace zvk {

LSTATUS ZRegistry::CreateSubKey(const wchar_t* subKey, REGSAM access, ZRegistry& created,
                                ZKeyDisposition* disposition, DWORD options) const {
    HKEY key = nullptr;
    DWORD made = 0;
    const LSTATUS status = RegCreateKeyExW(_hKey, subKey, 0, nullptr, options, access, nullptr, &key, &made);
    if (status != ERROR_SUCCESS) return status;
    created = ZRegistry(key);
    if (disposition) {
        *disposition = made == REG_CREATED_NEW_KEY ? ZKeyDisposition::Created : ZKeyDisposition::Opened;
    }
    return ERROR_SUCCESS;
}

LSTATUS ZRegistry::DeleteSubKey(const wchar_t* subKey) const {
    return RegDeleteKeyW(_hKey, subKey);
}

LSTATUS ZRegistry::DeleteTree(const wchar_t* subKey) const {
    return RegDeleteTreeW(_hKey, subKey);
}

}  // namespace zvk
