// A module whose command gets past the redirection of HKEY_CURRENT_USER, as
// a module can on Windows by closing the redirected root, and then removes
// the real recent-file list's first entry.

#include "RecentListKeys.h"

#include <windows.h>

extern "C" {

void WINAPI OnCommand(HWND) {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    HKEY list = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRecentFileListKey, 0, KEY_SET_VALUE, &list) == ERROR_SUCCESS) {
        RegDeleteValueA(list, "File1");
        RegCloseKey(list);
    }
}
LRESULT WINAPI PlugInProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
}
