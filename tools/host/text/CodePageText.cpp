#include "text/CodePageText.h"

#include "text/ShownText.h"
#include "text/TextConversion.h"

namespace {

/// Whether `text` comes back from `codePage` as it went in (a best fit, such
/// as "e" for "é", or the default character does not); `bytes` is it there.
bool Spells(std::wstring_view text, UINT codePage, std::string& bytes) {
    bytes = WideToCodePage(codePage, text);
    return CodePageToWide(codePage, bytes) == text;
}

}  // namespace

std::string InCodePage(std::wstring_view text, UINT codePage) {
    std::string bytes;
    if (Spells(text, codePage, bytes)) return bytes;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]);
        const std::size_t units = pair ? 2 : 1;
        if (Spells(text.substr(i, units), codePage, bytes)) {
            out += bytes;
        } else {
            const char32_t code =
                pair ? 0x10000 + ((char32_t{text[i]} - 0xD800) << 10) + (text[i + 1] - 0xDC00)
                     : char32_t{text[i]};
            out += EscapedCharacter(code);
        }
        i += units;
    }
    return out;
}

bool CodePageSpells(std::wstring_view text, UINT codePage) {
    std::string bytes;
    return Spells(text, codePage, bytes);
}
