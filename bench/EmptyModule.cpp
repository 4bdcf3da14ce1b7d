// A module with nothing of its own, built with the plug-in's options: what
// loading and unloading a DLL of this tool chain costs before any of the
// plug-in's code or data is added.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
