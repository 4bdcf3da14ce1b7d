#include "RegistrySnapshot.h"

#include "HostError.h"
#include "LifetimeBound.h"
#include "RecentLists.h"
#include "TextConversion.h"
#include "ZRegistry.h"

#include <algorithm>

namespace {

[[noreturn]] void FailReading(const wchar_t* path, LSTATUS status) {
    throw HostFailure("cannot read HKEY_CURRENT_USER\\" + WideToUtf8(path) + ": " + SystemErrorText(status));
}

std::wstring_view StripEntryPrefix(std::wstring_view name LUMVANE_LIFETIMEBOUND) {
    constexpr std::wstring_view prefix = L"File";
    if (name.size() <= prefix.size() || !SameValueName(name.substr(0, prefix.size()), prefix)) return {};
    return name.substr(prefix.size());
}

}  // namespace

bool SameValueName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

std::optional<int> EntryPosition(std::wstring_view name) {
    const std::wstring_view digits = StripEntryPrefix(name);
    // "File01" is a name of its own, not position 1.
    if (digits.empty() || digits.size() > 9 || digits[0] == L'0') return std::nullopt;
    int position = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        position = position * 10 + (c - L'0');
    }
    return position;
}

bool ValueNameLess(std::wstring_view a, std::wstring_view b) {
    const std::optional<int> positionA = EntryPosition(a);
    const std::optional<int> positionB = EntryPosition(b);
    if (positionA && positionB) return *positionA < *positionB;
    if (positionA || positionB) return positionA.has_value();
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_LESS_THAN;
}

bool SameData(const RegValue& a, const RegValue& b) {
    return a.type == b.type && a.data == b.data;
}

const RegValue* KeySnapshot::Find(std::wstring_view name) const LUMVANE_LIFETIMEBOUND {
    // Names equal without regard to case are equivalent in ValueNameLess.
    const auto found = std::lower_bound(
        values.begin(), values.end(), name,
        [](const RegValue& value, std::wstring_view wanted) { return ValueNameLess(value.name, wanted); });
    return found != values.end() && SameValueName(found->name, name) ? &*found : nullptr;
}

bool KeySnapshot::operator==(const KeySnapshot& other) const {
    return present == other.present &&
           std::equal(values.begin(), values.end(), other.values.begin(), other.values.end(),
                      [](const RegValue& a, const RegValue& b) {
                          return SameValueName(a.name, b.name) && SameData(a, b);
                      });
}

void SortValues(KeySnapshot& key) {
    const auto less = [](const RegValue& a, const RegValue& b) { return ValueNameLess(a.name, b.name); };
    if (!std::is_sorted(key.values.begin(), key.values.end(), less))
        std::stable_sort(key.values.begin(), key.values.end(), less);
}

KeySnapshot ReadKey(HKEY root, const wchar_t* path) {
    HKEY key = nullptr;
    const LSTATUS opened = RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &key);
    if (opened == ERROR_FILE_NOT_FOUND) return {};
    if (opened != ERROR_SUCCESS) FailReading(path, opened);
    const zvk::ZRegistry owner(key);

    KeySnapshot snapshot;
    snapshot.present = true;
    DWORD count = 0, maxName = 0, maxData = 0;
    LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                      &maxName, &maxData, nullptr, nullptr);
    if (status != ERROR_SUCCESS) FailReading(path, status);
    std::vector<wchar_t> name(maxName + 1);
    std::vector<BYTE> data(maxData);
    for (DWORD index = 0;;) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataLength = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                               data.empty() ? nullptr : data.data(), &dataLength);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_MORE_DATA) {
            // A value grew since the key was measured: make room and ask again.
            name.resize(name.size() * 2 + 256);
            data.resize(std::max<std::size_t>(data.size() * 2, dataLength) + 256);
            continue;
        }
        if (status != ERROR_SUCCESS) FailReading(path, status);
        ++index;
        snapshot.values.push_back(
            RegValue{std::wstring(name.data(), nameLength), type,
                     std::string(reinterpret_cast<const char*>(data.data()), dataLength)});
    }
    SortValues(snapshot);
    return snapshot;
}

ListsSnapshot ReadLists(HKEY root) {
    return ListsSnapshot{ReadKey(root, kRecentFileListKeyW), ReadKey(root, kRecentFolderListKeyW)};
}
