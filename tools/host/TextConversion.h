#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The tool works in the system's narrow text (the ANSI code page) like the
// module, reads registry data as stored (UTF-16), and prints UTF-8.

std::string AnsiToUtf8(std::string_view ansi);
std::string WideToUtf8(std::wstring_view wide);
std::wstring Utf8ToWide(std::string_view utf8);
std::wstring AnsiToWide(std::string_view ansi);
/// As RegQueryValueExA converts stored text: characters the code page lacks
/// become its default character.
std::string WideToAnsi(std::wstring_view wide);
