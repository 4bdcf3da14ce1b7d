// A module whose command fails as LUMVANE_TEST_FAILURE says: "crash" (an
// access violation) or "throw" (a C++ exception out of the export).

#include <windows.h>

#include <string>

extern "C" {

void WINAPI OnCommand(HWND) {
    wchar_t how[16] = {};
    GetEnvironmentVariableW(L"LUMVANE_TEST_FAILURE", how, 16);
    if (std::wstring(how) == L"crash")
        RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    if (std::wstring(how) == L"throw") throw std::wstring(L"out of the module");
}
LRESULT WINAPI PlugInProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
}
