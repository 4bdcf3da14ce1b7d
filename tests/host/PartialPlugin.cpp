// A module with six of the seven exports: PlugInProc is missing.

#include <windows.h>

extern "C" {

void WINAPI OnCommand(HWND) {}
}
