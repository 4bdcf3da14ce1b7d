#pragma once

#include "ListWalk.h"
#include "RecentEntry.h"
#include "ZRegistry.h"
#include "lists/RegistrySnapshot.h"

#include <string>

// A list value read as the module reads it (EntryFromValue), and a list
// walked as the module walks it (WalkList): what the answers, the verdicts
// and the tests take an entry's text and the list's end from.

/// The text of an entry as the module reads it: the stored text up to its first zero.
std::wstring EntryText(const zvk::ZNamedValue& value);

/// Walks the list in `key` as the module walks the live key: `take(position,
/// RecentEntry&&, const zvk::ZNamedValue&)` for File1, File2, ... up to the
/// list's end. A snapshot holds every value it lists, so no read fails here.
template <typename Take>
void WalkSnapshot(const KeySnapshot& key, Take&& take) {
    if (!key.present) return;
    const auto readAt = [&key](int position) {
        const zvk::ZNamedValue* value = key.Find(EntryName(position));
        return PositionRead{value ? zvk::ZReadResult::Read : zvk::ZReadResult::Absent, value};
    };
    WalkList(readAt, take);
}
