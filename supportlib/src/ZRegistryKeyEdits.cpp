// Making and removing subkeys.
#include "ZRegistry.h"

namespace zvk {

LSTATUS ZRegistry::CreateSubKey(HKEY parent, const wchar_t* subKey, REGSAM access, ZRegistry& created,
                                ZKeyDisposition* disposition, DWORD options) {
    HKEY key = nullptr;
    DWORD made = 0;
    const LSTATUS status = RegCreateKeyExW(parent, subKey, 0, nullptr, options, access, nullptr, &key, &made);
    if (status != ERROR_SUCCESS) return status;
    // The assignment closes whatever key `created` held before, so it waits until the call has
    // succeeded. This order also lets `parent` be the handle held by `created` itself: the
    // platform has finished with it by the time it is closed.
    created = ZRegistry(key);
    if (disposition) {
        *disposition = made == REG_CREATED_NEW_KEY ? ZKeyDisposition::Created : ZKeyDisposition::Opened;
    }
    return ERROR_SUCCESS;
}

LSTATUS ZRegistry::DeleteSubKey(HKEY parent, const wchar_t* subKey) {
    return RegDeleteKeyW(parent, subKey);
}

LSTATUS ZRegistry::DeleteTree(HKEY parent, const wchar_t* subKey) {
    return RegDeleteTreeW(parent, subKey);
}

}  // namespace zvk
