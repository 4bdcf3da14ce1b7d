#pragma once

#include "LifetimeBound.h"
#include "ZRegistry.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

/// Same type and bytes; the names are the caller's to match (SameTextIgnoringCase).
bool SameData(const zvk::ZNamedValue& a, const zvk::ZNamedValue& b);

/// The values of one key, or that it does not exist. Values are kept sorted
/// by ValueNameLess (SortValues), so lookups take log time and two snapshots
/// of the same key compare equal.
struct KeySnapshot {
    bool present = false;
    std::vector<zvk::ZNamedValue> values;

    /// The value named `name` (compared as the registry does, ignoring case), or null.
    const zvk::ZNamedValue* Find(std::wstring_view name) const LUMVANE_LIFETIMEBOUND;
    /// Equal as the registry sees it: the same values, names matched without
    /// regard to case (the registry keeps a value's stored name when it is
    /// written as "file1" over "File1").
    bool operator==(const KeySnapshot& other) const;
};

/// Puts `key`'s values in ValueNameLess order, if they are not already.
void SortValues(KeySnapshot& key);

/// Both recent lists.
struct ListsSnapshot {
    KeySnapshot files;
    KeySnapshot folders;
    bool operator==(const ListsSnapshot&) const = default;

    /// The snapshot of kRecentLists[list].
    const KeySnapshot& operator[](std::size_t list) const LUMVANE_LIFETIMEBOUND;
    KeySnapshot& operator[](std::size_t list) LUMVANE_LIFETIMEBOUND;
};

/// List order: File1, File2, ..., File10, then every other name by text.
bool ValueNameLess(std::wstring_view a, std::wstring_view b);

/// The list position a value name stands for ("File7" gives 7; the registry
/// ignores case), or nothing.
std::optional<int> EntryPosition(std::wstring_view name);
/// EntryName(position), its inverse, is the module's own.

/// A key the lists stand below, with the name messages give it: the real
/// HKEY_CURRENT_USER, or the preview copy below it.
struct ListsRoot {
    HKEY key;
    std::wstring name;
};
/// The real HKEY_CURRENT_USER.
ListsRoot CurrentUser();

/// Reads every value of `path` below `root`, as they stood at one moment: a
/// read that another program's write crossed is done again, a few times,
/// before HostFailure says another program is writing. A key that does not
/// exist gives a snapshot with `present` false; any other failure throws
/// HostFailure.
KeySnapshot ReadKey(const ListsRoot& root, const wchar_t* path);
/// Both list keys below `root`.
ListsSnapshot ReadLists(const ListsRoot& root);
