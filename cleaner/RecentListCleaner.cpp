#include "RecentListCleaner.h"

#include "PathProbe.h"
#include "RecentEntry.h"

#include <deque>
#include <optional>
#include <string>
#include <unordered_set>

namespace {

bool Survives(PathPresence presence, bool foldersOnly) {
    if (presence == PathPresence::File) return !foldersOnly;
    // Every answer but "not there" keeps the entry: when in doubt, the user's entry stays.
    return MayExist(presence);
}

struct Survivor {
    int position;  ///< where the entry stood
    RecentEntry entry;
};

}  // namespace

void CleanRecentList(zvk::ZRegistry& listKey, bool foldersOnly) {
    std::deque<Survivor> keepList;
    std::unordered_set<std::wstring> keptPaths;
    PathProbe probe;

    // Collect: read and judge, changing nothing yet.
    int entriesRead = 0;
    for (int position = 1;; ++position) {
        zvk::ZRegistryValue value;
        const zvk::ZReadResult read = listKey.ReadValue(EntryName(position).c_str(), value);
        // A value that is there but cannot be read leaves the list's end
        // unknown; any change could strand the entries after it.
        if (read == zvk::ZReadResult::Failed) return;
        if (read == zvk::ZReadResult::Absent) break;
        std::optional<RecentEntry> entry = EntryFromValue(value);
        if (!entry) break;
        entriesRead = position;
        if (keptPaths.contains(entry->path) || !Survives(probe.Query(entry->path), foldersOnly)) continue;
        keptPaths.insert(entry->path);
        keepList.push_back({position, std::move(*entry)});
    }

    // Write back in order. Survivor i came from position >= i, so File<i> holds
    // a dead entry, a repeat or survivor i itself. After a failed write a later
    // one could replace a survivor not yet moved, so stop without deleting.
    // A survivor already standing at its place as it would be written is left be.
    int position = 1;
    for (const Survivor& survivor : keepList) {
        const bool inPlace = survivor.position == position && survivor.entry.storedAsWritten;
        if (!inPlace && !listKey.WriteString(EntryName(position).c_str(), survivor.entry.path)) return;
        ++position;
    }

    // Drop the tail from the end, and stop at a delete that fails: either way
    // the list keeps no gap, whose later entries would be out of every pass's
    // reach. What is left over is repeats and dead entries a later pass removes.
    const int survivors = static_cast<int>(keepList.size());
    for (int stale = entriesRead; stale > survivors; --stale) {
        if (!listKey.DeleteValue(EntryName(stale).c_str())) return;
    }
}

void CleanRecentLists() {
    // Reading, writing and deleting values is all a pass does to a list key.
    constexpr REGSAM kListAccess = KEY_QUERY_VALUE | KEY_SET_VALUE;
    const zvk::ZRegistry currentUser(HKEY_CURRENT_USER);
    zvk::ZRegistry fileList;
    zvk::ZRegistry::OpenSubKey(currentUser.Handle(), kRecentFileListKeyW, kListAccess, fileList);
    if (fileList.Handle()) CleanRecentList(fileList, false);
    zvk::ZRegistry folderList;
    zvk::ZRegistry::OpenSubKey(currentUser.Handle(), kRecentFolderListKeyW, kListAccess, folderList);
    if (folderList.Handle()) CleanRecentList(folderList, true);
    // Released in reverse order: folder list, file list, then the
    // HKEY_CURRENT_USER wrapper, which lets that shared root go without closing it.
}
