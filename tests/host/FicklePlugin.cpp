// A module whose command does something else each time it runs: the first
// call removes the recent-file list's File1, the second its File2. So what
// run's preview predicts is not what the real run does.

#include "RecentListKeys.h"

#include <windows.h>

namespace {
int g_calls = 0;
}

extern "C" {

void WINAPI OnCommand(HWND) {
    const char* doomed = ++g_calls == 1 ? "File1" : "File2";
    HKEY list = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRecentFileListKey, 0, KEY_SET_VALUE, &list) == ERROR_SUCCESS) {
        RegDeleteValueA(list, doomed);
        RegCloseKey(list);
    }
}
LRESULT WINAPI PlugInProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
}
