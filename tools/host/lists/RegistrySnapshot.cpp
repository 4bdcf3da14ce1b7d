#include "lists/RegistrySnapshot.h"

#include "text/HostError.h"
#include "LifetimeBound.h"
#include "ListChangeWatch.h"
#include "PathForms.h"
#include "RecentListKeys.h"
#include "lists/CurrentUserRoot.h"
#include "text/ShownText.h"
#include "text/SystemErrorText.h"
#include "ZRegistry.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace {

[[noreturn]] void FailReading(const ListsRoot& root, const wchar_t* path, LSTATUS status) {
    throw HostFailure(Phrase{Message::CannotRead,
                             {{"path", ShownText(root.name) + "\\" + ShownText(path)}},
                             {{"error", SystemError(status)}}});
}

std::wstring_view StripEntryPrefix(std::wstring_view name LUMVANE_LIFETIMEBOUND) {
    constexpr std::wstring_view prefix = kEntryNamePrefix;
    if (name.size() <= prefix.size() || !SameTextIgnoringCase(name.substr(0, prefix.size()), prefix))
        return {};
    return name.substr(prefix.size());
}

// Each list's snapshot, in the order of kRecentLists.
constexpr KeySnapshot ListsSnapshot::*kListMembers[] = {&ListsSnapshot::files, &ListsSnapshot::folders};
static_assert(std::size(kListMembers) == std::size(kRecentLists));

}  // namespace

const KeySnapshot& ListsSnapshot::operator[](std::size_t list) const LUMVANE_LIFETIMEBOUND {
    return this->*kListMembers[list];
}

KeySnapshot& ListsSnapshot::operator[](std::size_t list) LUMVANE_LIFETIMEBOUND {
    return this->*kListMembers[list];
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

bool SameData(const zvk::ZNamedValue& a, const zvk::ZNamedValue& b) {
    return a.type == b.type && a.data == b.data;
}

const zvk::ZNamedValue* KeySnapshot::Find(std::wstring_view name) const LUMVANE_LIFETIMEBOUND {
    // Names equal without regard to case are equivalent in ValueNameLess.
    const auto found = std::lower_bound(values.begin(), values.end(), name,
                                        [](const zvk::ZNamedValue& value, std::wstring_view wanted) {
                                            return ValueNameLess(value.name, wanted);
                                        });
    return found != values.end() && SameTextIgnoringCase(found->name, name) ? &*found : nullptr;
}

bool KeySnapshot::operator==(const KeySnapshot& other) const {
    return present == other.present &&
           std::equal(values.begin(), values.end(), other.values.begin(), other.values.end(),
                      [](const zvk::ZNamedValue& a, const zvk::ZNamedValue& b) {
                          return SameTextIgnoringCase(a.name, b.name) && SameData(a, b);
                      });
}

void SortValues(KeySnapshot& key) {
    const auto less = [](const zvk::ZNamedValue& a, const zvk::ZNamedValue& b) {
        return ValueNameLess(a.name, b.name);
    };
    if (!std::is_sorted(key.values.begin(), key.values.end(), less))
        std::stable_sort(key.values.begin(), key.values.end(), less);
}

ListsRoot CurrentUser() {
    return ListsRoot{HKEY_CURRENT_USER, kCurrentUserRoot};
}

namespace {

/// How many reads a key is given to show one moment's values, and the pause
/// before each read again, growing: another program writing a burst of
/// values (an editor saving its lists) is done within it.
constexpr int kReadsOfOneMoment = 5;
constexpr DWORD kPauseBeforeReadingAgainMs = 10;

/// A name read twice (in any case): the values moved under a read by index.
bool HasRepeatedName(const KeySnapshot& sorted) {
    for (std::size_t i = 1; i < sorted.values.size(); ++i) {
        if (SameTextIgnoringCase(sorted.values[i - 1].name, sorted.values[i].name)) return true;
    }
    return false;
}

}  // namespace

KeySnapshot ReadKey(const ListsRoot& root, const wchar_t* path) {
    // Values are read by index: one added or removed meanwhile shifts the
    // rest, so a name comes twice or not at all. A read is taken only when
    // nothing changed while it ran; where the key cannot be watched, when
    // two reads in a row agree.
    std::optional<KeySnapshot> previous;
    for (int read = 0; read < kReadsOfOneMoment; ++read) {
        if (read) Sleep(kPauseBeforeReadingAgainMs * static_cast<DWORD>(read));
        zvk::ZRegistry key;
        LSTATUS opened = zvk::ZRegistry::OpenSubKey(root.key, path, KEY_QUERY_VALUE | KEY_NOTIFY, key);
        if (opened == ERROR_ACCESS_DENIED)
            opened = zvk::ZRegistry::OpenSubKey(root.key, path, KEY_QUERY_VALUE, key);
        if (opened == ERROR_FILE_NOT_FOUND) return {};
        if (opened != ERROR_SUCCESS) FailReading(root, path, opened);

        const ListChangeWatch watch(key);
        KeySnapshot snapshot;
        snapshot.present = true;
        const LSTATUS status = key.ReadValues(snapshot.values);
        if (status != ERROR_SUCCESS) FailReading(root, path, status);
        SortValues(snapshot);
        if (HasRepeatedName(snapshot) || (watch.Armed() && !watch.Unchanged())) {
            previous.reset();
            continue;
        }
        if (watch.Armed() || (previous && *previous == snapshot)) return snapshot;
        previous = std::move(snapshot);
    }
    throw HostFailure(Phrase{Message::KeepsChanging,
                             {{"key", ShownText(root.name) + "\\" + ShownText(path)},
                              {"count", std::to_string(kReadsOfOneMoment)}}});
}

ListsSnapshot ReadLists(const ListsRoot& root) {
    ListsSnapshot lists;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list)
        lists[list] = ReadKey(root, kRecentLists[list].key);
    return lists;
}
