// Listing a key: every value, the names of its subkeys, and how many of each.
#include "ZRegistry.h"

#include "ZException.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zvk {

// Measures the key once, then walks the values by index until the platform reports
// ERROR_NO_MORE_ITEMS. The measured sizes are only a starting point: the count merely reserves
// memory, and the buffers grow when a value turns out larger.
LSTATUS ZRegistry::ReadValues(std::vector<ZNamedValue>& values) const {
    ZASSERT(_hKey);
    DWORD count = 0;
    DWORD maxName = 0;
    DWORD maxData = 0;
    LSTATUS status = RegQueryInfoKeyW(_hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                      &maxName, &maxData, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return status;

    std::vector<ZNamedValue> read;
    read.reserve(count);
    // The reported longest name leaves out the terminator, while the enumeration needs room for
    // it: a longest name of 8 characters takes a buffer of 9.
    std::vector<wchar_t> name(std::size_t{maxName} + 1);
    std::string data(std::max<DWORD>(maxData, 1), '\0');
    // The index moves on only after a successful read, so the retry with larger buffers asks for
    // the same value again and none is skipped.
    for (DWORD index = 0;;) {
        // Both lengths go in as capacity and come back as the length read, so they are set afresh
        // on each turn; otherwise a short value would shrink the room offered to the next.
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataLength = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        status = RegEnumValueW(_hKey, index, name.data(), &nameLength, nullptr, &type,
                               reinterpret_cast<BYTE*>(data.data()), &dataLength);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_MORE_DATA) {
            // A value was added or grew since the key was measured; the
            // reported length is not reliable for the name, so make room for
            // both and ask again.
            name.resize(name.size() * 2 + 256);
            data.resize(std::max<std::size_t>(data.size() * 2, dataLength) + 256, '\0');
            continue;
        }
        if (status != ERROR_SUCCESS) return status;
        ++index;
        ZNamedValue value;
        value.type = type;
        // The buffer is shared by all turns and keeps the tail of earlier, longer values, so only
        // the reported bytes are taken.
        value.data.assign(data, 0, dataLength);
        value.name.assign(name.data(), nameLength);
        read.push_back(std::move(value));
    }
    values = std::move(read);
    return ERROR_SUCCESS;
}

LSTATUS ZRegistry::ReadSubKeyNames(std::vector<std::wstring>& names) const {
    ZASSERT(_hKey);
    DWORD maxName = 0;
    LSTATUS status = RegQueryInfoKeyW(_hKey, nullptr, nullptr, nullptr, nullptr, &maxName, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return status;

    std::vector<std::wstring> read;
    std::vector<wchar_t> name(std::size_t{maxName} + 1);
    // Works as in ReadValues, with the name as the only buffer to grow: 11 characters become 11 *
    // 2 + 256 = 278.
    for (DWORD index = 0;;) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        status = RegEnumKeyExW(_hKey, index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_MORE_DATA) {
            // A longer subkey was added since the key was measured.
            name.resize(name.size() * 2 + 256);
            continue;
        }
        if (status != ERROR_SUCCESS) return status;
        ++index;
        read.emplace_back(name.data(), nameLength);
    }
    names = std::move(read);
    return ERROR_SUCCESS;
}

LSTATUS ZRegistry::CountContents(DWORD& subKeys, DWORD& values) const {
    ZASSERT(_hKey);
    DWORD subKeyCount = 0;
    DWORD valueCount = 0;
    const LSTATUS status = RegQueryInfoKeyW(_hKey, nullptr, nullptr, nullptr, &subKeyCount, nullptr, nullptr,
                                            &valueCount, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return status;
    subKeys = subKeyCount;
    values = valueCount;
    return ERROR_SUCCESS;
}

}  // namespace zvk
