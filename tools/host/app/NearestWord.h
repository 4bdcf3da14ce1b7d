#pragma once

#include <optional>
#include <string_view>
#include <vector>

/// The candidate `word` is most likely a slip for: the nearest by edits
/// (a character added, dropped, changed, or two neighbours swapped), within
/// one edit of a candidate of up to four characters and two of a longer one;
/// the first of equals, nullopt when none is that near. Compared as given
/// (the caller folds case).
std::optional<std::wstring_view> NearestWord(std::wstring_view word,
                                             const std::vector<std::wstring_view>& candidates);

/// Edits between `a` and `b`, a swap of neighbours counting as one.
std::size_t EditDistance(std::wstring_view a, std::wstring_view b);
