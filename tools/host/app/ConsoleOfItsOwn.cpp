#include "app/ConsoleOfItsOwn.h"

#include "text/Utf8Console.h"

#include <windows.h>

bool HasConsoleOfItsOwn() {
    DWORD processes[2] = {};
    if (GetConsoleProcessList(processes, 2) != 1) return false;
    // Alone in a terminal's console is not alone in a window: a pseudo-console
    // (Windows Terminal, ssh, Wine's console at a Unix terminal) has a window
    // no one sees, and the terminal stays open after the program exits.
    const HWND window = GetConsoleWindow();
    if (!window || !IsWindowVisible(window)) return false;
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

void WaitForEnter() {
    Out() << "\nPress Enter to close this window.\n";
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char c = 0;
    DWORD read = 0;
    while (ReadFile(input, &c, 1, &read, nullptr) && read == 1 && c != '\n') {
    }
}

const char* HowToRunText() {
    return "lumvane-host is a command-line program: it does nothing when opened by itself.\n"
           "Open a Command Prompt in its folder (in Explorer, type cmd into the folder's\n"
           "address bar and press Enter) and type, for example:\n"
           "\n"
           "  lumvane-host info      the plug-in's name, version and width\n"
           "  lumvane-host list      what the command would remove; changes nothing\n"
           "  lumvane-host --help    every command and option\n";
}
