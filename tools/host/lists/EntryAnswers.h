#pragma once

#include "PathProbe.h"
#include "PlaceQueries.h"
#include "lists/RegistrySnapshot.h"

#include <string>
#include <unordered_map>

/// What the file system says now of every entry of both lists, asked as the
/// module's command asks (PlaceQueries): every absolute path off this thread,
/// as long as the module's command waits. Asking starts on construction, so
/// the places answer while the module's command runs.
class EntryAnswers {
public:
    explicit EntryAnswers(const ListsSnapshot& lists);

    /// Waits for the answers as the module's command does.
    void Finish();
    /// The answer for an entry's text (after Finish); CannotTell for a text not in the lists.
    PathPresence Of(const std::wstring& path) const;

private:
    PlaceQueries _queries;
    std::unordered_map<std::wstring, std::size_t> _ticketOf;
    std::unordered_map<std::wstring, PathPresence> _unasked;  ///< empty and relative texts
};
