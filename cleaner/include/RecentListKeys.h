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
