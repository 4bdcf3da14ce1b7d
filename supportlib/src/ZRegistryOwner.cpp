/*
 * Keeps one owner for each handle: a move empties its source, and assignment closes the old key
 * before taking the new one. Destructor and assignment both release through Close.
 */
#include "ZRegistry.h"

#include <utility>

namespace zvk {

ZRegistry::ZRegistry(HKEY hKey) noexcept : _hKey(hKey) {}

ZRegistry::~ZRegistry() {
    Close();
}

ZRegistry::ZRegistry(ZRegistry&& other) noexcept : _hKey(std::exchange(other._hKey, nullptr)) {}

ZRegistry& ZRegistry::operator=(ZRegistry&& other) noexcept {
    if (this != &other) {
        Close();
        _hKey = std::exchange(other._hKey, nullptr);
    }
    return *this;
}

bool IsPredefinedKey(HKEY hKey) noexcept {
    // The roots are the handle values 0x80000000 to 0x80000007, sign-extended
    // where handles are 64 bits wide.
    const auto value = static_cast<LONG>(reinterpret_cast<LONG_PTR>(hKey));
    // The first comparison matters on 64 bits: 0x0000000080000001 has a root's low half but is not
    // sign-extended, so it is no root.
    return reinterpret_cast<LONG_PTR>(hKey) == value && static_cast<DWORD>(value) >= 0x80000000u &&
           static_cast<DWORD>(value) <= 0x80000007u;
}

void ZRegistry::Close() noexcept {
    if (_hKey) {
        if (!IsPredefinedKey(_hKey)) RegCloseKey(_hKey);
        _hKey = nullptr;
    }
}

}  // namespace zvk
