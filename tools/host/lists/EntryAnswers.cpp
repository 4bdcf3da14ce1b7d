/*
 * Sorts the entries of both lists into those judged from their text alone and those queued as
 * queries, then starts the queries together. Finish has to come before Of, which only looks up
 * what was stored.
 */
#include "lists/EntryAnswers.h"

#include "lists/EntryText.h"
#include "RecentEntry.h"
#include "RecentListKeys.h"

#include <iterator>
#include <optional>

EntryAnswers::EntryAnswers(const ListsSnapshot& lists) {
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list) {
        const KeySnapshot* key = &lists[list];
        if (!key->present) continue;
        // Positions count from 1 and stop at the first gap: with values 1, 2 and 4, the fourth is
        // not asked about.
        for (int position = 1;; ++position) {
            const zvk::ZNamedValue* value = key->Find(EntryName(position));
            if (!HoldsEntry(value)) break;
            const std::wstring path = EntryText(*value);
            if (const std::optional<PathPresence> unasked = JudgedUnasked(path)) {
                _unasked.emplace(path, *unasked);
            } else {
                // A path met twice keeps its first ticket, as emplace leaves an existing key
                // alone.
                _ticketOf.emplace(path, _queries.Add(path, list));
            }
        }
    }
    _queries.Start();
}

void EntryAnswers::Finish() {
    _queries.Wait(kAnswerTime);
}

PathPresence EntryAnswers::Of(const std::wstring& path) const {
    if (const auto unasked = _unasked.find(path); unasked != _unasked.end()) return unasked->second;
    if (const auto ticket = _ticketOf.find(path); ticket != _ticketOf.end())
        return _queries.Answer(ticket->second);
    return PathPresence::CannotTell;
}
