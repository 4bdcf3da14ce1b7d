/*
 * Sorts the entries of both lists into texts judged at once and texts queried by ticket, then
 * looks answers up by text. The queries start only after both lists are walked, and Finish must
 * come before Of.
 */
#include "lists/EntryAnswers.h"

#include "lists/EntryText.h"
#include "RecentListKeys.h"

#include <iterator>
#include <optional>

EntryAnswers::EntryAnswers(const ListsSnapshot& lists) {
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list) {
        WalkSnapshot(lists[list], [this, list](int, RecentEntry&& entry, const zvk::ZNamedValue&) {
            if (const std::optional<PathPresence> unasked = JudgedUnasked(entry.path)) {
                _unasked.emplace(std::move(entry.path), *unasked);
            } else {
                const std::size_t ticket = _queries.Add(entry.path, list);
                // For a text listed twice, emplace keeps the first ticket, and Of answers both
                // entries from it.
                _ticketOf.emplace(std::move(entry.path), ticket);
            }
        });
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
