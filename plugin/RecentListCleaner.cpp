#include "RecentListCleaner.h"

#include "PathProbe.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

std::string EntryValueName(int position) { return "File" + std::to_string(position); }

bool Survives(PathPresence presence, bool foldersOnly) {
    switch (presence) {
    case PathPresence::Directory:
    case PathPresence::Unknown:  // cannot tell: the user's entry is kept
        return true;
    case PathPresence::File:
        return !foldersOnly;
    case PathPresence::Missing:
        return false;
    }
    return true;
}

}  // namespace

void CleanRecentList(zvk::ZRegistry& listKey, bool foldersOnly) {
    // Survivors in list order. A deque never moves its elements, so `kept` can
    // hold views of them for the constant-time repeat check.
    std::deque<std::string> keepList;
    std::unordered_set<std::string_view> kept;
    PathProbe probe;

    // Collect: read and judge, changing nothing yet.
    int entriesRead = 0;
    for (int position = 1;; ++position) {
        std::string path;
        if (!listKey.ReadString(EntryValueName(position).c_str(), path)) break;
        entriesRead = position;
        if (kept.contains(path) || !Survives(probe.Query(path), foldersOnly)) continue;
        keepList.push_back(std::move(path));
        kept.insert(keepList.back());
    }

    // Write back in order. Survivor i came from position >= i, so File<i> holds
    // a dead entry, a repeat or survivor i itself. After a failed write a later
    // one could replace a survivor not yet moved, so stop without deleting.
    int position = 1;
    for (const std::string& path : keepList) {
        if (!listKey.WriteString(EntryValueName(position).c_str(), path)) return;
        ++position;
    }

    // Drop the tail from the end, and stop at a delete that fails: either way
    // the list keeps no gap, whose later entries would be out of every pass's
    // reach. What is left over is repeats and dead entries a later pass removes.
    const int survivors = static_cast<int>(keepList.size());
    for (int stale = entriesRead; stale > survivors; --stale) {
        if (!listKey.DeleteValue(EntryValueName(stale).c_str())) return;
    }
}

void CleanRecentLists() {
    zvk::ZRegistry currentUser(HKEY_CURRENT_USER);
    zvk::ZRegistry fileList = currentUser.OpenKey(kRecentFileListKey);
    if (fileList.Handle()) CleanRecentList(fileList, false);
    zvk::ZRegistry folderList = currentUser.OpenKey(kRecentFolderListKey);
    if (folderList.Handle()) CleanRecentList(folderList, true);
    // Released in reverse order: folder list, file list, then HKEY_CURRENT_USER.
}
