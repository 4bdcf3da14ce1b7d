#pragma once

#include <optional>
#include <string>

/// One text of a file's version block (L"FileVersion", L"FileDescription"),
/// in the first language the block lists, read without loading the file;
/// nullopt when the file has no such block or text.
std::optional<std::wstring> VersionString(const std::wstring& path, const wchar_t* key);
