#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "text/Catalogue.h"

/// The language Windows speaks for a display language (as
/// GetUserDefaultUILanguage gives it): Japanese for any Japanese, English
/// for every other.
Language LanguageOfDisplay(LANGID displayLanguage) noexcept;

/// The language a --lang or /lang value names ("ja", "en", case-free);
/// nullopt for anything else.
std::optional<Language> LanguageNamed(std::wstring_view name) noexcept;

/// What the output can hold of `wanted`: Japanese where the output is a
/// console or UTF-8 (`outputCodePage` 0, as Utf8Console reads it) or a code
/// page that spells it (932, 65001); elsewhere English, rather than a page
/// of escapes.
Language SpokenLanguage(Language wanted, UINT outputCodePage);
