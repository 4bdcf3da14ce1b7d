#pragma once

// The editor's two recent lists, below HKEY_CURRENT_USER; entries are the
// values File1, File2, ... in list order. The one place these paths are
// spelled: the module, lumvane-host, the tests, the benchmark, scripts/demo
// and scripts/host-timing (which read the two lines below) take them from here.
#define LUMVANE_RECENT_FILE_LIST_KEY "Software\\EmSoft\\EmEditor v3\\Recent File List"
#define LUMVANE_RECENT_FOLDER_LIST_KEY "Software\\EmSoft\\EmEditor v3\\Recent Folder List"

inline constexpr char kRecentFileListKey[] = LUMVANE_RECENT_FILE_LIST_KEY;
inline constexpr char kRecentFolderListKey[] = LUMVANE_RECENT_FOLDER_LIST_KEY;
inline constexpr wchar_t kRecentFileListKeyW[] = L"" LUMVANE_RECENT_FILE_LIST_KEY;
inline constexpr wchar_t kRecentFolderListKeyW[] = L"" LUMVANE_RECENT_FOLDER_LIST_KEY;

/// The prefix of every entry's value name: File1, File2, ...
inline constexpr wchar_t kEntryNamePrefix[] = L"File";

/// What an entry of a list may name and still be kept.
enum class ListHolds {
    FilesAndFolders,
    FoldersOnly,
};

/// One recent list: the name reports give it, its key, what it holds.
struct RecentList {
    const char* title;
    const wchar_t* key;
    ListHolds holds;
};

/// Both lists, in the order the command cleans them and reports show them.
inline constexpr RecentList kRecentLists[] = {
    {"recent file list", kRecentFileListKeyW, ListHolds::FilesAndFolders},
    {"recent folder list", kRecentFolderListKeyW, ListHolds::FoldersOnly},
};
