#pragma once

#include "PathProbe.h"
#include "PlaceQueries.h"
#include "RegistrySnapshot.h"

#include <string>
#include <unordered_map>
#include <vector>

/// What the file system says now of every entry of both lists, asked as the
/// module's command asks: paths on local disks on this thread, every other
/// place on a thread of its own, at most kAnswerTime in all. Asking starts on
/// construction, so the places answer while the module's command runs.
class EntryAnswers {
public:
    explicit EntryAnswers(const ListsSnapshot& lists);

    /// Asks the local paths and waits for the other places until the deadline.
    void Finish();
    /// The answer for an entry's text (after Finish); CannotTell for a text not in the lists.
    PathPresence Of(const std::wstring& path) const;

private:
    PlaceQueries _elsewhere;
    std::unordered_map<std::wstring, std::size_t> _ticketOf;
    std::vector<std::wstring> _local;
    std::unordered_map<std::wstring, PathPresence> _localAnswers;
};
