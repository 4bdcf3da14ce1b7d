#pragma once

#include <windows.h>

#include <string>
#include <string_view>

/// `text` in the code page `codePage`, every character that page cannot
/// spell (one it would give back as another, or as its default character)
/// escaped as the tool escapes controls ("<e9>", "<U+30E1>"): what a file or
/// pipe from a console gets, so that the console's own tools read it.
std::string InCodePage(std::wstring_view text, UINT codePage);
/// Whether `codePage` spells `text` exactly (no best fit, no default character).
bool CodePageSpells(std::wstring_view text, UINT codePage);
