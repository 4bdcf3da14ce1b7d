// lumvane-host's code in a program whose console calls give the answers
// Windows gives in a console the test cannot make: Wine cannot be asked to
// open a console window in the test's session and type into it. Output and
// input still go to the files or pipe the test gave.
//
// LUMVANE_TEST_CONSOLE names the answers, as words; unset, all of a console
// window of its own, as when the tool is double-clicked in Explorer:
//   alone          GetConsoleProcessList: this process is the console's only one
//   window         GetConsoleWindow: a window, and IsWindowVisible: shown
//   hidden-window  GetConsoleWindow: a window, and IsWindowVisible: not shown,
//                  as a pseudo-console's (a terminal's)
//   input          GetConsoleMode: the standard input is that console
//   cp=N           GetConsoleOutputCP: N (chcp N)
//   ui=N           GetUserDefaultUILanguage: the language N (1041 Japanese);
//                  without it English (1033), so a test reads the English it
//                  expects whatever the machine's display language

#include "app/HostMain.h"
#include "ImportTable.h"

#include <windows.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

bool windowShown = false;
UINT outputCodePage = 0;
void* realGetConsoleMode = nullptr;

DWORD WINAPI OnlyThisProcess(LPDWORD processes, DWORD count) {
    if (count >= 1 && processes) processes[0] = GetCurrentProcessId();
    return 1;
}

HWND WINAPI SomeConsoleWindow() {
    // Never drawn: only IsWindowVisible, patched too, is asked about it.
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x5A5A0));
}

BOOL WINAPI WindowShown(HWND) {
    return windowShown ? TRUE : FALSE;
}

BOOL WINAPI InputIsConsole(HANDLE handle, LPDWORD mode) {
    if (handle == GetStdHandle(STD_INPUT_HANDLE)) {
        if (mode) *mode = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
        return TRUE;
    }
    return reinterpret_cast<decltype(&GetConsoleMode)>(realGetConsoleMode)(handle, mode);
}

UINT WINAPI ChosenCodePage() {
    return outputCodePage;
}

LANGID displayLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

LANGID WINAPI ChosenDisplayLanguage() {
    return displayLanguage;
}

bool Patch(const char* dll, const char* function, void* replacement, void** original = nullptr) {
    void** slot = testing::FindImportSlot(GetModuleHandleW(nullptr), dll, function);
    if (!slot) return false;
    if (original) *original = *slot;
    return testing::WriteImportSlot(slot, replacement);
}

bool PatchAsTold(const std::string& words) {
    std::istringstream told(words);
    bool patched = true;
    for (std::string word; told >> word;) {
        if (word == "alone") {
            patched &=
                Patch("KERNEL32.dll", "GetConsoleProcessList", reinterpret_cast<void*>(&OnlyThisProcess));
        } else if (word == "window" || word == "hidden-window") {
            windowShown = word == "window";
            patched &=
                Patch("KERNEL32.dll", "GetConsoleWindow", reinterpret_cast<void*>(&SomeConsoleWindow)) &&
                Patch("USER32.dll", "IsWindowVisible", reinterpret_cast<void*>(&WindowShown));
        } else if (word == "input") {
            patched &= Patch("KERNEL32.dll", "GetConsoleMode", reinterpret_cast<void*>(&InputIsConsole),
                             &realGetConsoleMode);
        } else if (word.starts_with("cp=")) {
            outputCodePage = static_cast<UINT>(std::strtoul(word.c_str() + 3, nullptr, 10));
            patched &= Patch("KERNEL32.dll", "GetConsoleOutputCP", reinterpret_cast<void*>(&ChosenCodePage));
        } else if (word.starts_with("ui=")) {
            displayLanguage = static_cast<LANGID>(std::strtoul(word.c_str() + 3, nullptr, 10));
        } else {
            patched = false;
        }
    }
    return patched &&
           Patch("KERNEL32.dll", "GetUserDefaultUILanguage", reinterpret_cast<void*>(&ChosenDisplayLanguage));
}

}  // namespace

int main() {
    char words[256] = {};
    const DWORD length = GetEnvironmentVariableA("LUMVANE_TEST_CONSOLE", words, sizeof words);
    if (length >= sizeof words || !PatchAsTold(length ? words : "alone window input")) {
        return 97;  // the test names this code
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
    return HostMain();
}
