#include "RecentListCleaner.h"

#include "ListChangeWatch.h"
#include "LocalDisks.h"
#include "PathProbe.h"
#include "PlaceQueries.h"
#include "RecentEntry.h"
#include "RepeatFilter.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

bool Survives(PathPresence presence, bool foldersOnly) {
    if (presence == PathPresence::File) return !foldersOnly;
    // Every answer but "not there" keeps the entry: when in doubt, the user's entry stays.
    return MayExist(presence);
}

/// One entry as read, and where its answer comes from.
struct ReadEntry {
    int position;  ///< where the entry stood
    RecentEntry entry;
    bool askedElsewhere = false;
    PathPresence presence = PathPresence::NoAnswer;  ///< judged here; unused when asked elsewhere
    std::size_t ticket = 0;                          ///< asked elsewhere: its answer's
};

/// One list over one command: read first, judged, then written back.
class ListPass {
public:
    /// Starts watching the key for other writers: before anything is read.
    ListPass(zvk::ZRegistry& key, bool foldersOnly) : _key(key), _foldersOnly(foldersOnly), _watch(key) {}

    /// Reads File1, File2, ... up to the first missing or empty value and hands
    /// the entries not on a local disk to `elsewhere`. False when a value is
    /// there but cannot be read: the list's end is then unknown, and any
    /// change could strand the entries after it. False too, with nothing
    /// read, when no other writer's change could be seen.
    bool Read(LocalDisks& disks, PlaceQueries& elsewhere) {
        if (!_watch.Armed()) return false;
        for (int position = 1;; ++position) {
            zvk::ZRegistryValue value;
            const zvk::ZReadResult read = _key.ReadValue(EntryName(position).c_str(), value);
            if (read == zvk::ZReadResult::Failed) return false;
            if (read == zvk::ZReadResult::Absent) break;
            std::optional<RecentEntry> entry = EntryFromValue(value);
            if (!entry) break;
            _entriesRead = position;
            ReadEntry& added = _entries.emplace_back(ReadEntry{position, std::move(*entry)});
            const std::wstring& path = added.entry.path;
            if (IsAbsolutePath(path) && !disks.Hold(path)) {
                added.askedElsewhere = true;
                added.ticket = elsewhere.Add(path);
            }
        }
        return true;
    }

    /// Judges the entries on local disks (and those that need no query) now,
    /// in list order. An exact repeat of a local survivor is not asked again:
    /// equal texts lie on the same disk, so it is a repeat whatever the rest.
    void JudgeHere() {
        PathProbe probe;
        // Views of the entries' texts: the deque never moves its elements.
        RepeatFilter repeats;
        for (ReadEntry& read : _entries) {
            if (read.askedElsewhere || repeats.Repeats(read.entry.path)) continue;
            read.presence = probe.Query(read.entry.path);
            if (Survives(read.presence, _foldersOnly)) repeats.Keep(read.entry.path);
        }
    }

    /// Writes the survivors back in order and drops the tail, unless another
    /// program has changed the list since it was read: then it stays exactly
    /// as that program left it, and the next pass cleans it.
    void WriteBack(const PlaceQueries& elsewhere) {
        std::vector<const ReadEntry*> keepList;
        RepeatFilter repeats;
        for (const ReadEntry& read : _entries) {
            if (repeats.Repeats(read.entry.path)) continue;
            const PathPresence presence = read.askedElsewhere ? elsewhere.Answer(read.ticket) : read.presence;
            if (!Survives(presence, _foldersOnly)) continue;
            repeats.Keep(read.entry.path);
            keepList.push_back(&read);
        }
        // Looked at once, before the first write, which sets the watch itself.
        if (!_watch.Unchanged()) return;

        // Survivor i came from position >= i, so File<i> holds a dead entry, a
        // repeat or survivor i itself. After a failed write a later one could
        // replace a survivor not yet moved, so stop without deleting. A
        // survivor already standing at its place as it would be written is left be.
        int position = 1;
        for (const ReadEntry* survivor : keepList) {
            const bool inPlace = survivor->position == position && survivor->entry.storedAsWritten;
            if (!inPlace && !_key.WriteString(EntryName(position).c_str(), survivor->entry.path)) return;
            ++position;
        }

        // Drop the tail from the end, and stop at a delete that fails: either
        // way the list keeps no gap, whose later entries would be out of every
        // pass's reach. What is left over is repeats and dead entries a later
        // pass removes.
        const int kept = static_cast<int>(keepList.size());
        for (int stale = _entriesRead; stale > kept; --stale) {
            if (!_key.DeleteValue(EntryName(stale).c_str())) return;
        }
    }

private:
    zvk::ZRegistry& _key;
    bool _foldersOnly;
    std::deque<ReadEntry> _entries;
    int _entriesRead = 0;
    ListChangeWatch _watch;
};

}  // namespace

void CleanRecentLists(std::chrono::milliseconds answerTime) {
    // Reading, writing and deleting values is all a pass does to a list key,
    // and watching it for other writers.
    constexpr REGSAM kListAccess = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_NOTIFY;
    const zvk::ZRegistry currentUser(HKEY_CURRENT_USER);
    zvk::ZRegistry fileList;
    zvk::ZRegistry::OpenSubKey(currentUser.Handle(), kRecentFileListKeyW, kListAccess, fileList);
    zvk::ZRegistry folderList;
    zvk::ZRegistry::OpenSubKey(currentUser.Handle(), kRecentFolderListKeyW, kListAccess, folderList);

    // Both lists are read before anything is asked, so that one deadline serves both.
    LocalDisks disks;
    PlaceQueries elsewhere;
    std::deque<ListPass> passes;
    if (fileList.Handle()) passes.emplace_back(fileList, false);
    if (folderList.Handle()) passes.emplace_back(folderList, true);
    std::vector<ListPass*> readable;
    for (ListPass& pass : passes) {
        if (pass.Read(disks, elsewhere)) readable.push_back(&pass);
    }

    // The slow places answer meanwhile; the local disks are judged here.
    elsewhere.Start();
    for (ListPass* pass : readable) pass->JudgeHere();
    elsewhere.Wait(answerTime);

    for (ListPass* pass : readable) pass->WriteBack(elsewhere);
    // Released in reverse order: the passes, the answers (threads still asking
    // keep them), the folder list, the file list, then the HKEY_CURRENT_USER
    // wrapper, which lets that shared root go without closing it.
}
