#include "text/DisplayLanguage.h"

#include "text/CodePageText.h"
#include "text/TextConversion.h"

#include <algorithm>
#include <string>

Language LanguageOfDisplay(LANGID displayLanguage) noexcept {
    return PRIMARYLANGID(displayLanguage) == LANG_JAPANESE ? Language::Japanese : Language::English;
}

std::optional<Language> LanguageNamed(std::wstring_view name) noexcept {
    std::wstring lower(name.size(), L'\0');
    std::transform(name.begin(), name.end(), lower.begin(), [](wchar_t c) {
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    });
    if (lower == L"ja") return Language::Japanese;
    if (lower == L"en") return Language::English;
    return std::nullopt;
}

Language SpokenLanguage(Language wanted, UINT outputCodePage) {
    if (wanted != Language::Japanese || outputCodePage == 0 || outputCodePage == CP_UTF8) return wanted;
    // Every Japanese text of the catalogue: a page that lacks one character would escape it.
    for (const CatalogueEntry& entry : Catalogue())
        if (!CodePageSpells(Utf8ToWide(entry.japanese), outputCodePage)) return Language::English;
    return Language::Japanese;
}
