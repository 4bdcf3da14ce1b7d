#pragma once

#include "text/Catalogue.h"

#include <string>

/// Whether this program has a console window of its own, one that closes the
/// moment it exits (it was started from Explorer, by a double-click or a
/// shortcut): it is the only process attached to its console, the console
/// shows a window, and the program reads its input from that console. A
/// program started from a Command Prompt shares the prompt's console; one at
/// a terminal (a pseudo-console) has no window shown; one whose input is a
/// file or pipe, or closed, is run by a script.
bool HasConsoleOfItsOwn();

/// Shows "Press Enter to close this window." and waits for a line of input
/// (or its end), so that what was printed can be read before the window closes.
void WaitForEnter(Language language);

/// How to run the tool from a Command Prompt, for someone who double-clicked it (UTF-8).
std::string HowToRunText(Language language);
