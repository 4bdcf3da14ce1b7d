#pragma once

#include "text/Catalogue.h"
#include "ZRegistry.h"

#include <string>
#include <string_view>

// Registry data as one row of a table: control characters, lone surrogates
// and bytes that are no character of the ANSI code page become "<0d>",
// "<U+D800>", "<8f>". '<' cannot be part of a Windows path, so an escape
// never reads as a name.

/// How one character or byte is escaped: "<0d>" below 0x100, "<U+202E>",
/// "<U+1F600>" above.
std::string EscapedCharacter(char32_t code);
/// `text` as UTF-8 with what cannot be shown escaped.
std::string ShownText(std::wstring_view text);
/// ShownText of at most the first `limit` characters of `text`, followed,
/// when more was left out, by "... (N more characters)" in the tool's
/// language: a cell of a table or a part of a message that stays readable
/// whatever the registry holds.
Phrase ShownTextCut(std::wstring_view text, std::size_t limit);
/// An entry as the editor reads it (the stored text up to its first zero; a
/// value of another type as its bytes in the ANSI code page), escaped.
std::string ShownEntry(const zvk::ZNamedValue& value);
/// ShownEntry of at most `limit` characters (bytes, for a value of another
/// type), followed by how many more were left out, as ShownTextCut says it.
Phrase ShownEntryCut(const zvk::ZNamedValue& value, std::size_t limit);

// How much of a value a cell of a table shows, so that a value of megabytes or
// a name of thousands of characters costs one readable line.
inline constexpr std::size_t kLongestDataShown = 200;
inline constexpr std::size_t kLongestNameShown = 80;
