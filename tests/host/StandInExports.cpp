// The exports every stand-in module answers alike; each module adds its own
// OnCommand (and PlugInProc, or its lack).

#include <windows.h>

extern "C" {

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
