#include "EntryAnswers.h"

#include "ListVerdicts.h"
#include "LocalDisks.h"
#include "RecentEntry.h"

EntryAnswers::EntryAnswers(const ListsSnapshot& lists) {
    LocalDisks disks;
    for (const KeySnapshot* key : {&lists.files, &lists.folders}) {
        if (!key->present) continue;
        for (int position = 1;; ++position) {
            const zvk::ZNamedValue* value = key->Find(EntryName(position));
            if (!HoldsEntry(value)) break;
            const std::wstring path = EntryText(*value);
            if (IsAbsolutePath(path) && !disks.Hold(path)) {
                _ticketOf.emplace(path, _elsewhere.Add(path));
            } else {
                _local.push_back(path);
            }
        }
    }
    _elsewhere.Start();
}

void EntryAnswers::Finish() {
    // The module's rules, with the same memory of unreachable roots.
    PathProbe probe;
    for (const std::wstring& path : _local) {
        if (!_localAnswers.contains(path)) _localAnswers.emplace(path, probe.Query(path));
    }
    _elsewhere.Wait(kAnswerTime);
}

PathPresence EntryAnswers::Of(const std::wstring& path) const {
    if (const auto local = _localAnswers.find(path); local != _localAnswers.end()) return local->second;
    if (const auto ticket = _ticketOf.find(path); ticket != _ticketOf.end())
        return _elsewhere.Answer(ticket->second);
    return PathPresence::CannotTell;
}
