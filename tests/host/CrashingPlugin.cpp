// A module whose command fails as LUMVANE_TEST_FAILURE says: "crash" (an
// access violation) or "throw" (a C++ exception out of the export), each
// time, or with "-real" only when it runs for real (its second call: the
// first is run's preview).

#include <windows.h>

#include <string>

namespace {
int g_calls = 0;
}

extern "C" {

void WINAPI OnCommand(HWND) {
    wchar_t text[16] = {};
    GetEnvironmentVariableW(L"LUMVANE_TEST_FAILURE", text, 16);
    std::wstring how = text;
    if (how.ends_with(L"-real")) {
        if (++g_calls != 2) return;
        how.resize(how.size() - 5);
    }
    if (how == L"crash") RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    if (how == L"throw") throw std::wstring(L"out of the module");
}
LRESULT WINAPI PlugInProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
}
