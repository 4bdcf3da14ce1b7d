#include "RecentListCleaner.h"

#include "ListChangeWatch.h"
#include "ListWalk.h"
#include "PathProbe.h"
#include "PlaceQueries.h"
#include "RecentEntry.h"
#include "RepeatFilter.h"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

bool Survives(PathPresence presence, ListHolds holds) {
    if (presence == PathPresence::File) return holds == ListHolds::FilesAndFolders;
    // Every answer but "not there" keeps the entry: when in doubt, the user's entry stays.
    return MayExist(presence);
}

/// One entry as read, and where its answer comes from.
struct ReadEntry {
    int position;  ///< where the entry stood
    RecentEntry entry;
    std::optional<PathPresence> unasked;  ///< judged without a query; else asked
    std::size_t ticket = 0;               ///< asked: its answer's
};

/// An entry that stays, and whether its place answered for it in time.
struct Survivor {
    const ReadEntry* read;
    bool judged;
};

/// One list over one command: read first, judged, then written back.
class ListPass {
public:
    /// Starts watching the key for other writers: before anything is read.
    ListPass(zvk::ZRegistry& key, ListHolds holds, std::size_t list)
        : _key(key), _holds(holds), _list(list), _watch(key) {}

    /// Reads File1, File2, ... up to the list's end (WalkList) and hands the
    /// absolute paths to `queries`. False when a value is there but cannot be
    /// read: the list's end is then unknown, and any change could strand the
    /// entries after it. False too, with nothing read, when no other
    /// writer's change could be seen. False too once `bound` has come: a
    /// list read to its end only after it could not be written back in time.
    bool Read(PlaceQueries& queries, const Deadline& bound) {
        if (!_watch.Armed()) return false;
        zvk::ZRegistryValue value;
        const auto readAt = [&](int position) {
            // Cut short, a read is as good as failed: where the list ends is unknown.
            if (bound.LeftMs() == 0) return PositionRead{zvk::ZReadResult::Failed, &value};
            return PositionRead{_key.ReadValue(EntryName(position).c_str(), value), &value};
        };
        const auto take = [&](int position, RecentEntry&& entry, const zvk::ZRegistryValue&) {
            _entriesRead = position;
            const std::optional<PathPresence> unasked = JudgedUnasked(entry.path);
            ReadEntry& added = _entries.emplace_back(ReadEntry{position, std::move(entry), unasked});
            if (!added.unasked) added.ticket = queries.Add(added.entry.path, _list);
        };
        return WalkList(readAt, take) == ListEnd::Found;
    }

    int EntriesRead() const noexcept { return _entriesRead; }

    /// Writes the survivors back in order and drops the tail, unless another
    /// program has changed the list since it was read: then it stays exactly
    /// as that program left it, and the next pass cleans it. Stops once
    /// `bound` has come, as after a failed write: the list keeps every
    /// survivor, some for now twice, and the next pass finishes it. Stops
    /// the same way before moving the first entry that had no answer, unless
    /// that is worth it (WorthMovingUnjudged).
    void WriteBack(const PlaceQueries& queries, const Deadline& bound) {
        std::vector<Survivor> keepList;
        RepeatFilter repeats;
        for (const ReadEntry& read : _entries) {
            if (repeats.Repeats(read.entry.path)) continue;
            PathPresence presence = read.unasked ? *read.unasked : queries.Answer(read.ticket);
            // A file carried over for the folder list is asked before it goes.
            if (!read.unasked && queries.Carried(read.ticket) && !Survives(presence, _holds))
                presence = PathPresence::NoAnswer;
            if (!Survives(presence, _holds)) continue;
            repeats.Keep(read.entry.path);
            keepList.push_back({&read, presence != PathPresence::NoAnswer});
        }
        // Looked at once, before the first write, which sets the watch itself.
        if (!_watch.Unchanged()) return;

        // Survivor i came from position >= i, so File<i> holds a dead entry, a
        // repeat or survivor i itself. After a failed write a later one could
        // replace a survivor not yet moved, so stop without deleting. A
        // survivor already standing at its place as it would be written is left be.
        //
        // Moving an entry that had no answer only makes room for the dead
        // ones above it: every such entry after it moves too, and the next
        // pass, which asks them first, moves its survivors again. Where that
        // is not worth it, the list keeps them where they stand, and between
        // them and what was written the entries left as they were (dead ones,
        // and survivors now also higher up), for the next pass.
        int position = 1;
        bool movingUnjudged = false;
        for (std::size_t i = 0; i < keepList.size(); ++i) {
            const ReadEntry& survivor = *keepList[i].read;
            if (survivor.position == position && survivor.entry.storedAsWritten) {
                ++position;
                continue;
            }
            if (!keepList[i].judged && !movingUnjudged) {
                if (!WorthMovingUnjudged(keepList, i, _entriesRead)) return;
                movingUnjudged = true;
            }
            if (bound.LeftMs() == 0 || !_key.WriteString(EntryName(position).c_str(), survivor.entry.path))
                return;
            ++position;
        }

        // Drop the tail from the end, and stop at a delete that fails: either
        // way the list keeps no gap, whose later entries would be out of every
        // pass's reach. What is left over is repeats and dead entries a later
        // pass removes.
        const int kept = static_cast<int>(keepList.size());
        for (int stale = _entriesRead; stale > kept; --stale) {
            if (bound.LeftMs() == 0 || !_key.DeleteValue(EntryName(stale).c_str())) return;
        }
    }

private:
    /// Whether to move keepList[from], which had no answer, and all after
    /// it: when the rest of the write-back is no more than kMovingAnyway
    /// writes and deletes, or moves no more entries that had no answer than
    /// there are dead ones before them, which the next pass would otherwise
    /// ask again. Either way the bound may stop it (WriteBack): what it moved
    /// and deleted by then stays done.
    static bool WorthMovingUnjudged(const std::vector<Survivor>& keepList, std::size_t from,
                                    int entriesRead) {
        // Writes of the survivors left and deletes of the tail.
        if (static_cast<std::size_t>(entriesRead) - from <= kMovingAnyway) return true;
        const std::size_t unjudged = static_cast<std::size_t>(
            std::count_if(keepList.begin() + static_cast<std::ptrdiff_t>(from), keepList.end(),
                          [](const Survivor& survivor) { return !survivor.judged; }));
        const int deadAbove = keepList[from].read->position - static_cast<int>(from) - 1;
        return unjudged <= static_cast<std::size_t>(std::max(deadAbove, 0));
    }

    zvk::ZRegistry& _key;
    ListHolds _holds;
    std::size_t _list;  ///< which of the command's lists, for PlaceQueries
    std::deque<ReadEntry> _entries;
    int _entriesRead = 0;
    ListChangeWatch _watch;
};

}  // namespace

void CleanRecentLists(std::chrono::milliseconds answerTime) {
    CleanRecentLists(Deadline::FromNow(answerTime));
}

void CleanRecentLists(Deadline deadline) {
    // Reading, writing and deleting values is all a pass does to a list key,
    // and watching it for other writers.
    constexpr REGSAM kListAccess = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_NOTIFY;
    const zvk::ZRegistry currentUser(HKEY_CURRENT_USER);
    zvk::ZRegistry listKeys[std::size(kRecentLists)];
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list)
        zvk::ZRegistry::OpenSubKey(currentUser.Handle(), kRecentLists[list].key, kListAccess, listKeys[list]);

    // A list so long that writing it back would run past the editor's bound
    // is finished by the next pass; one whose reading alone runs past it is
    // left as it is.
    const Deadline bound = deadline.Later(kCommandBound - kAnswerTime - kAfterWriting);

    // Both lists are read before anything is asked, so that one deadline serves both.
    const unsigned long long readingFrom = GetTickCount64();
    PlaceQueries queries;
    std::deque<ListPass> passes;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list) {
        if (listKeys[list].Handle())
            passes.emplace_back(listKeys[list], kRecentLists[list].holds, passes.size());
    }
    std::vector<ListPass*> readable;
    for (ListPass& pass : passes) {
        if (pass.Read(queries, bound)) readable.push_back(&pass);
    }

    // Every path is asked off this thread. A write or delete costs about what
    // reading a value did, so the answers count only while what they would
    // leave to write back at that cost still fits before the deadline; a
    // write-back that runs on all the same stops at the bound (below).
    int valuesRead = 0;
    for (const ListPass* pass : readable) valuesRead += pass->EntriesRead();
    const double msPerWrite = static_cast<double>(GetTickCount64() - readingFrom) / std::max(valuesRead, 1);
    queries.Start(deadline);
    queries.Wait(msPerWrite, bound);

    for (ListPass* pass : readable) pass->WriteBack(queries, bound);
    // Released in reverse order: the passes, the answers (threads still asking
    // keep them), the list keys, then the HKEY_CURRENT_USER wrapper, which
    // lets that shared root go without closing it.
}
