// A module with six of the seven exports: PlugInProc is missing.

#include <windows.h>

extern "C" {

void WINAPI OnCommand(HWND) {}
BOOL WINAPI QueryStatus(HWND, LPBOOL) {
    return TRUE;
}
void WINAPI OnEvents(HWND, UINT, LPARAM) {}
UINT WINAPI GetMenuTextID() {
    return 1;
}
UINT WINAPI GetStatusMessageID() {
    return 2;
}
UINT WINAPI GetBitmapID() {
    return 101;
}
}
