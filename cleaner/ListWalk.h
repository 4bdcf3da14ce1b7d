#pragma once

#include "RecentEntry.h"
#include "ZRegistry.h"

#include <optional>
#include <utility>

// Where a list ends, decided in one place: the command walks the live key and
// lumvane-host a snapshot of it, and the two must agree on which values are
// the list's (the tool names the others "not judged").

/// What reading one position of a list gave. `value` is the reader's and is
/// looked at only when `result` is Read, before the next read.
template <typename Value>
struct PositionRead {
    zvk::ZReadResult result;
    const Value* value;
};
// Spelled out: clang 14, which the analysis runs, deduces no aggregate's arguments.
template <typename Value>
PositionRead(zvk::ZReadResult, const Value*) -> PositionRead<Value>;

/// How a walk of a list ended.
enum class ListEnd {
    Found,       ///< at the first position whose value is missing or holds no entry
    Unreadable,  ///< at a value that is there but could not be read: the list's end is unknown
};

/// Walks File1, File2, ... in order: `read(position)` gives a PositionRead,
/// and `take(position, RecentEntry&&, const Value&)` gets each entry. The
/// list ends at the first missing value or one that holds no entry
/// (EntryFromValue). A read that fails ends the walk as Unreadable, never as
/// the list's end: the entries after it are still the list's. Throws what
/// EntryFromValue throws.
template <typename Read, typename Take>
ListEnd WalkList(Read&& read, Take&& take) {
    for (int position = 1;; ++position) {
        const auto [result, value] = read(position);
        if (result == zvk::ZReadResult::Failed) return ListEnd::Unreadable;
        if (result == zvk::ZReadResult::Absent) return ListEnd::Found;
        std::optional<RecentEntry> entry = EntryFromValue(*value);
        if (!entry) return ListEnd::Found;
        take(position, std::move(*entry), *value);
    }
}
