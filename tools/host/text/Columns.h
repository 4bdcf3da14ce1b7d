#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The columns `utf8` takes on a console: two for each full-width character
/// (kana, kanji, hangul, full-width forms, as East Asian Width gives them),
/// one for every other.
std::size_t ColumnsOf(std::string_view utf8);

/// `text` padded with spaces to `columns` columns, and at least one space
/// after it, so that a column after it starts where the next row's does.
std::string PaddedTo(std::string text, std::size_t columns);
