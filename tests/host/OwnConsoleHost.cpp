// lumvane-host's code in a program that believes it has a console of its own,
// as when the tool is double-clicked in Explorer: GetConsoleProcessList says
// this process is the console's only one, and GetConsoleMode says the
// standard input is that console. Nothing else is changed, so output and input
// still go to the files or pipe the test gave. Wine cannot be asked to open a
// console window in the test's session and type into it; these are the two
// answers Windows gives in that case.

#include "HostMain.h"
#include "ImportTable.h"

#include <windows.h>

namespace {

DWORD WINAPI OnlyThisProcess(LPDWORD processes, DWORD count) {
    if (count >= 1 && processes) processes[0] = GetCurrentProcessId();
    return 1;
}

void* realGetConsoleMode = nullptr;

BOOL WINAPI InputIsConsole(HANDLE handle, LPDWORD mode) {
    if (handle == GetStdHandle(STD_INPUT_HANDLE)) {
        if (mode) *mode = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
        return TRUE;
    }
    return reinterpret_cast<decltype(&GetConsoleMode)>(realGetConsoleMode)(handle, mode);
}

bool Patch(const char* function, void* replacement, void** original) {
    void** slot = testing::FindImportSlot(GetModuleHandleW(nullptr), "KERNEL32.dll", function);
    if (!slot) return false;
    if (original) *original = *slot;
    return testing::WriteImportSlot(slot, replacement);
}

}  // namespace

int main() {
    if (!Patch("GetConsoleProcessList", reinterpret_cast<void*>(&OnlyThisProcess), nullptr) ||
        !Patch("GetConsoleMode", reinterpret_cast<void*>(&InputIsConsole), &realGetConsoleMode)) {
        return 97;  // the test names this code
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
    return HostMain();
}
