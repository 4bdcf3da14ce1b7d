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

void WaitForEnter(Language language) {
    Out() << Said(Message::PressEnter, language);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char c = 0;
    DWORD read = 0;
    while (ReadFile(input, &c, 1, &read, nullptr) && read == 1 && c != '\n') {
    }
}

std::string HowToRunText(Language language) {
    return Said(Message::HowToRun, language);
}
