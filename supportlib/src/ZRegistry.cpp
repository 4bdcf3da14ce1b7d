// The narrow operations, in the ANSI code page. Kept apart from the wide ones
// so that a program using only those imports no narrow registry call.
#include "ZRegistry.h"

#include "ZException.h"

#include <limits>
#include <new>
#include <vector>

namespace zvk {

ZRegistry ZRegistry::OpenKey(const std::string& subKey) const {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(_hKey, subKey.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) {
        // Whatever the platform left in the out argument is not ours to close.
        opened = nullptr;
    }
    return ZRegistry(opened);
}

bool ZRegistry::ReadString(const char* valueName, std::string& text) const {
    ZASSERT(_hKey);

    // Probe the size; the probe's status is not needed, since a missing value
    // also makes the read below fail.
    DWORD type = 0;
    DWORD byteCount = 4;
    RegQueryValueExA(_hKey, valueName, nullptr, &type, nullptr, &byteCount);
    if (byteCount == 0) return false;
    if (byteCount == std::numeric_limits<DWORD>::max()) throw std::bad_alloc();

    // One zero byte more than the query may write, so the text is always
    // terminated even when the stored data is not.
    std::vector<char> buffer(std::size_t{byteCount} + 1, '\0');
    if (RegQueryValueExA(_hKey, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &byteCount) != ERROR_SUCCESS) {
        return false;
    }
    text.assign(buffer.data());
    return true;
}

bool ZRegistry::WriteString(const char* valueName, const std::string& text) {
    ZASSERT(_hKey);
    return RegSetValueExA(_hKey, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

bool ZRegistry::DeleteValue(const char* valueName) {
    return RegDeleteValueA(_hKey, valueName) == ERROR_SUCCESS;
}

}  // namespace zvk
