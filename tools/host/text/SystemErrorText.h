#pragma once

#include "text/Catalogue.h"

#include <windows.h>

#include <string>

/// The system's text for an error code with the code, "Access is denied. (error 5)",
/// the code's words in the tool's language. Inserts for which the text has no
/// argument read "it"; the text is shown escaped (ShownText), on one line.
Phrase SystemError(DWORD error);
/// A message table text with its inserts (%1, %2!d!) read "it" and its escapes (%%, %n) resolved.
std::wstring FilledInserts(const std::wstring& text);
