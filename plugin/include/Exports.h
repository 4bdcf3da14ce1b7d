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

// Their types, for the programs that load the module and look the exports up
// (lumvane-host, the tests, the benchmark): bound to the declarations above,
// so a change of signature shows there too.
using OnCommandFunction = decltype(&OnCommand);
using QueryStatusFunction = decltype(&QueryStatus);
using OnEventsFunction = decltype(&OnEvents);
using GetMenuTextIDFunction = decltype(&GetMenuTextID);
using GetStatusMessageIDFunction = decltype(&GetStatusMessageID);
using GetBitmapIDFunction = decltype(&GetBitmapID);
using PlugInProcFunction = decltype(&PlugInProc);
