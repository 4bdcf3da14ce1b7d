#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The tool's registry and file work is wide: data as stored (UTF-16), paths
// through the W calls. Narrow text is only where it is narrow by nature: the
// texts the module hands out (the ANSI code page) and the output, UTF-8 on
// a pipe or in a file (Utf8Console), or there in the console's code page.

std::string AnsiToUtf8(std::string_view ansi);
std::string WideToUtf8(std::wstring_view wide);
std::wstring Utf8ToWide(std::string_view utf8);
std::wstring AnsiToWide(std::string_view ansi);
std::string WideToCodePage(UINT codePage, std::wstring_view wide);
std::wstring CodePageToWide(UINT codePage, std::string_view bytes);
/// As RegQueryValueExA converts stored text: characters the code page lacks
/// become its default character.
std::string WideToAnsi(std::wstring_view wide);
