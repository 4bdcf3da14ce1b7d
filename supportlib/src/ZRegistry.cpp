#include "ZRegistry.h"

#include "ZException.h"

#include <limits>
#include <new>
#include <utility>
#include <vector>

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
    return reinterpret_cast<LONG_PTR>(hKey) == value && static_cast<DWORD>(value) >= 0x80000000u &&
           static_cast<DWORD>(value) <= 0x80000007u;
}

void ZRegistry::Close() noexcept {
    if (_hKey) {
        if (!IsPredefinedKey(_hKey)) RegCloseKey(_hKey);
        _hKey = nullptr;
    }
}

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

ZReadResult ZRegistry::ReadValue(const wchar_t* valueName, ZRegistryValue& value) const {
    ZASSERT(_hKey);

    // Room for a path of MAX_PATH characters and its terminator, so an
    // ordinary entry takes one query.
    constexpr std::size_t kOrdinaryBytes = (MAX_PATH + 1) * sizeof(wchar_t);
    // The value may grow between the query that reports its size and the one
    // that reads it (its owner writing it meanwhile); after this many rounds
    // the read counts as failed.
    constexpr int kTries = 4;

    std::vector<BYTE> data(kOrdinaryBytes);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        DWORD type = REG_NONE;
        DWORD byteCount = static_cast<DWORD>(data.size());
        const LSTATUS status = RegQueryValueExW(_hKey, valueName, nullptr, &type, data.data(), &byteCount);
        if (status == ERROR_SUCCESS) {
            data.resize(byteCount);
            value.type = type;
            value.data = std::move(data);
            return ZReadResult::Read;
        }
        if (status == ERROR_FILE_NOT_FOUND) return ZReadResult::Absent;
        if (status != ERROR_MORE_DATA || byteCount <= data.size()) return ZReadResult::Failed;
        data.resize(byteCount);
    }
    return ZReadResult::Failed;
}

bool ZRegistry::WriteString(const wchar_t* valueName, const std::wstring& text) {
    ZASSERT(_hKey);
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (bytes > std::numeric_limits<DWORD>::max()) return false;
    return RegSetValueExW(_hKey, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
}

bool ZRegistry::DeleteValue(const char* valueName) {
    return RegDeleteValueA(_hKey, valueName) == ERROR_SUCCESS;
}

bool ZRegistry::DeleteValue(const wchar_t* valueName) {
    return RegDeleteValueW(_hKey, valueName) == ERROR_SUCCESS;
}

}  // namespace zvk
