#pragma once

#include <windows.h>

// The functions the editor calls, exported by plain name with ordinals 1 to 7
// (Lumvane.def). Each makes this module's framework state current while it runs.
extern "C" {

void WINAPI OnCommand(HWND hwndView);
BOOL WINAPI QueryStatus(HWND hwndView, LPBOOL pbChecked);
void WINAPI OnEvents(HWND hwndView, UINT nEvent, LPARAM lParam);
UINT WINAPI GetMenuTextID();
UINT WINAPI GetStatusMessageID();
UINT WINAPI GetBitmapID();
LRESULT WINAPI PlugInProc(HWND hwnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

}
