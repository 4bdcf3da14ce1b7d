#pragma once

#include <windows.h>

#include <cstddef>
#include <string_view>

/// String resource `id` of `module` as stored, in UTF-16, through
/// LoadStringW with no buffer (which gives the resource itself): the whole
/// text, however long, and empty when there is none. Points into the module's
/// image, so it lives as long as the module stays loaded.
std::wstring_view LoadResourceText(HINSTANCE module, UINT id) noexcept;

/// Bytes `text` takes in the ANSI code page in force, without a terminator.
std::size_t AnsiSize(std::wstring_view text) noexcept;

/// Writes `text` in the ANSI code page to `buffer` of `bufferSize` bytes
/// (at least 1), terminated: the whole text when it fits with its terminator,
/// otherwise its longest start of whole characters that does, so a cut never
/// leaves half a multibyte character (a DBCS lead byte, part of a UTF-8
/// sequence) before the terminator.
void CopyAnsiText(std::wstring_view text, char* buffer, std::size_t bufferSize) noexcept;
