// One value at a time, read and written as the registry stores it (wide).
#include "ZRegistry.h"

#include "ZException.h"

#include <limits>
#include <utility>
#include <vector>

namespace zvk {

bool IsStringType(DWORD type) noexcept {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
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

    std::string data(kOrdinaryBytes, '\0');
    for (int attempt = 0; attempt < kTries; ++attempt) {
        DWORD type = REG_NONE;
        DWORD byteCount = static_cast<DWORD>(data.size());
        const LSTATUS status = RegQueryValueExW(_hKey, valueName, nullptr, &type,
                                                reinterpret_cast<BYTE*>(data.data()), &byteCount);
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

bool ZRegistry::DeleteValue(const wchar_t* valueName, LSTATUS* status) {
    const LSTATUS result = RegDeleteValueW(_hKey, valueName);
    if (status) *status = result;
    return result == ERROR_SUCCESS;
}

LSTATUS ZRegistry::WriteValue(const wchar_t* valueName, const ZRegistryValue& value) {
    ZASSERT(_hKey);
    if (value.data.size() > std::numeric_limits<DWORD>::max()) return ERROR_INVALID_PARAMETER;
    // Given text without its terminator, RegSetValueExW adds one when the
    // character after the data is zero ("NT does this", as Wine notes): a
    // non-zero character there keeps the bytes exactly as given.
    const std::string data = value.data + "\xff\xff\xff\xff";
    return RegSetValueExW(_hKey, valueName, 0, value.type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(value.data.size()));
}

}  // namespace zvk
