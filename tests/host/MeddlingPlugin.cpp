// A module whose command removes the recent-file list's File1 and, when it
// runs for real (its second call: the first is run's preview), does to the
// backup folder what LUMVANE_TEST_MEDDLE says, as a full disk, another
// program or the user might meanwhile:
//   block-record:DIR     a folder where each backup's record is to go
//   remove-folder:DIR    the folder removed, with the backups in it
//   file-for-folder:DIR  the folder replaced by a file

#include "RecentListKeys.h"

#include <windows.h>

#include <string>

namespace {

int g_calls = 0;

std::wstring Meddling() {
    wchar_t text[1024];
    const DWORD length = GetEnvironmentVariableW(L"LUMVANE_TEST_MEDDLE", text, 1024);
    return length && length < 1024 ? std::wstring(text, length) : std::wstring();
}

/// Calls `action` with the full path of each backup (not record) in `folder`.
template <typename Action>
void EachBackup(const std::wstring& folder, Action action) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\recent-lists-*.reg").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name.size() < 10 || name.compare(name.size() - 10, 10, L".after.reg") != 0)
            action(folder + L"\\" + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

void Meddle(const std::wstring& how) {
    const std::size_t colon = how.find(L':');
    if (colon == std::wstring::npos) return;
    const std::wstring kind = how.substr(0, colon), folder = how.substr(colon + 1);
    if (kind == L"block-record") {
        EachBackup(folder, [](const std::wstring& backup) {
            CreateDirectoryW((backup.substr(0, backup.size() - 4) + L".after.reg").c_str(), nullptr);
        });
    } else if (kind == L"remove-folder" || kind == L"file-for-folder") {
        RemoveFolder(folder);
        if (kind == L"file-for-folder") {
            HANDLE file = CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        }
    }
}

}  // namespace

extern "C" {

void WINAPI OnCommand(HWND) {
    HKEY list = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRecentFileListKey, 0, KEY_SET_VALUE, &list) == ERROR_SUCCESS) {
        RegDeleteValueA(list, "File1");
        RegCloseKey(list);
    }
    if (++g_calls == 2) Meddle(Meddling());
}
LRESULT WINAPI PlugInProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
}
