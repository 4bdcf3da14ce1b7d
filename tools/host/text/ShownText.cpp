#include "text/ShownText.h"

#include "RecentEntry.h"
#include "text/TextConversion.h"

#include <windows.h>

namespace {

std::wstring Escape(unsigned code, bool isByte) {
    const std::string escaped = isByte ? EscapedCharacter(code & 0xFF) : EscapedCharacter(code);
    return std::wstring(escaped.begin(), escaped.end());
}

bool CannotBeShown(wchar_t c) {
    // Bidirectional embeddings, overrides, isolates and marks reorder what
    // follows them on the screen, so a name could read as another.
    const bool bidirectional = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
                               c == 0x200F || c == 0x061C;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || bidirectional ||
           c == 0xFFFE || c == 0xFFFF;
}

/// Bytes in the ANSI code page to UTF-16, one character at a time; a byte
/// that starts no character is escaped.
std::wstring AnsiBytesShown(std::string_view bytes) {
    std::wstring out;
    for (std::size_t i = 0; i < bytes.size();) {
        const bool lead = IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size();
        const int length = lead ? 2 : 1;
        wchar_t converted[2];
        const int units =
            MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data() + i, length, converted, 2);
        if (units > 0) {
            out.append(converted, static_cast<std::size_t>(units));
            i += static_cast<std::size_t>(length);
        } else {
            out += Escape(static_cast<unsigned char>(bytes[i]), true);
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string EscapedCharacter(char32_t code) {
    // Bytes as the .reg notation writes them, characters as Unicode names them.
    const bool small = code < 0x100;
    const char* digits = small ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string out = small ? "<" : "<U+";
    int width = small ? 2 : 4;
    while (width < 6 && (code >> (width * 4)) != 0) ++width;
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) out += digits[(code >> shift) & 15];
    return out + ">";
}

std::string ShownText(std::wstring_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += c;
            out += text[++i];
        } else if (high || low || CannotBeShown(c)) {
            out += Escape(c, false);
        } else {
            out += c;
        }
    }
    return WideToUtf8(out);
}

Phrase ShownTextCut(std::wstring_view text, std::size_t limit) {
    if (text.size() <= limit) return Phrase{Message::AsGiven, {{"text", ShownText(text)}}};
    std::size_t cut = limit;
    // Not between the halves of a surrogate pair.
    if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
    return Phrase{Message::CutCharacters,
                  {{"shown", ShownText(text.substr(0, cut))}, {"count", std::to_string(text.size() - cut)}}};
}

std::string ShownEntry(const zvk::ZNamedValue& value) {
    // Uncut, it holds no word of either language.
    return Said(ShownEntryCut(value, std::string::npos), Language::English);
}

Phrase ShownEntryCut(const zvk::ZNamedValue& value, std::size_t limit) {
    if (zvk::IsStringType(value.type)) return ShownTextCut(StoredText(value.data), limit);
    std::string_view bytes(value.data);
    bytes = bytes.substr(0, bytes.find('\0'));
    if (bytes.size() <= limit) return Phrase{Message::AsGiven, {{"text", ShownText(AnsiBytesShown(bytes))}}};
    // Counted in bytes, as they are stored; not between the two of a character.
    std::size_t cut = 0;
    while (cut < limit) {
        const std::size_t length = IsDBCSLeadByte(static_cast<BYTE>(bytes[cut])) ? 2 : 1;
        if (cut + length > limit) break;
        cut += length;
    }
    return Phrase{Message::CutBytes,
                  {{"shown", ShownText(AnsiBytesShown(bytes.substr(0, cut)))},
                   {"count", std::to_string(bytes.size() - cut)}}};
}
