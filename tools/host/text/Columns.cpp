#include "text/Columns.h"

#include "text/TextConversion.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The wide and full-width blocks of East Asian Width, as consoles lay them out.
constexpr std::array<std::pair<char32_t, char32_t>, 14> kWide = {{
    {0x1100, 0x115F},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF},
    {0x20000, 0x3FFFD},
}};

bool IsWide(char32_t code) {
    return std::any_of(kWide.begin(), kWide.end(),
                       [code](const auto& range) { return code >= range.first && code <= range.second; });
}

}  // namespace

std::size_t ColumnsOf(std::string_view utf8) {
    const std::wstring wide = Utf8ToWide(utf8);
    std::size_t columns = 0;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t code = wide[i];
        if (IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        columns += IsWide(code) ? 2 : 1;
    }
    return columns;
}

std::string PaddedTo(std::string text, std::size_t columns) {
    const std::size_t taken = ColumnsOf(text);
    text.append(columns > taken ? columns - taken : 1, ' ');
    return text;
}
