#include "AnsiText.h"

#include <algorithm>
#include <climits>

namespace {

int Count(std::size_t size) noexcept {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

/// UTF-16 units of the character that starts `text`: a surrogate pair is one.
std::size_t CharacterUnits(std::wstring_view text) noexcept {
    return text.size() >= 2 && IS_HIGH_SURROGATE(text[0]) && IS_LOW_SURROGATE(text[1]) ? 2 : 1;
}

}  // namespace

std::wstring_view LoadResourceText(HINSTANCE module, UINT id) noexcept {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return {};
    return {text, static_cast<std::size_t>(length)};
}

std::size_t AnsiSize(std::wstring_view text) noexcept {
    if (text.empty()) return 0;
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, text.data(), Count(text.size()), nullptr, 0, nullptr, nullptr);
    return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

void CopyAnsiText(std::wstring_view text, char* buffer, std::size_t bufferSize) noexcept {
    const std::size_t room = bufferSize - 1;
    // The code pages are stateless: a text's bytes are those of its
    // characters one after another, so the whole characters that fit are
    // counted one at a time.
    std::size_t units = text.size();
    if (AnsiSize(text) > room) {
        std::size_t bytes = 0;
        units = 0;
        while (units < text.size()) {
            const std::size_t next = CharacterUnits(text.substr(units));
            const std::size_t more = AnsiSize(text.substr(units, next));
            if (bytes + more > room) break;
            bytes += more;
            units += next;
        }
    }
    const int written = units == 0 ? 0
                                   : WideCharToMultiByte(CP_ACP, 0, text.data(), Count(units), buffer,
                                                         Count(room), nullptr, nullptr);
    buffer[written > 0 ? written : 0] = '\0';
}
