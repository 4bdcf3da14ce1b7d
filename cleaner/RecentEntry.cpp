#include "RecentEntry.h"

#include "RecentListKeys.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <exception>

namespace {

// A std::exception, as lumvane-host reports it, with a fixed text: no
// std::runtime_error, whose message string would bring the runtime's old
// string code into the module.
class ConversionFailed final : public std::exception {
public:
    const char* what() const noexcept override { return "MultiByteToWideChar failed"; }
};

// The bytes of a value of another type up to their first zero, converted as
// the system converts narrow text it is handed (the ANSI code page, or OEM
// where the process switched its file functions to it).
std::wstring NarrowText(const std::string& data) {
    const auto length = static_cast<int>(std::min(data.size(), data.find('\0')));
    if (length == 0) return {};
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const char* bytes = data.data();
    const int needed = MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0);
    if (needed <= 0) throw ConversionFailed();
    std::wstring text(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(codePage, 0, bytes, length, text.data(), needed);
    return text;
}

}  // namespace

std::wstring StoredText(const std::string& data) {
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    text.resize(std::min(text.size(), text.find(L'\0')));
    return text;
}

std::optional<RecentEntry> EntryFromValue(const zvk::ZRegistryValue& value) {
    if (!zvk::IsStringType(value.type)) {
        if (value.data.empty()) return std::nullopt;
        return RecentEntry{NarrowText(value.data), false};
    }
    if (value.data.size() < sizeof(wchar_t)) return std::nullopt;
    RecentEntry entry{StoredText(value.data), false};
    // The path ends at the first zero, so data of exactly its size plus one
    // character ends in that zero and holds nothing after it.
    entry.storedAsWritten =
        value.type == REG_SZ && value.data.size() == (entry.path.size() + 1) * sizeof(wchar_t);
    return entry;
}

std::wstring EntryName(int position) {
    // Digits by hand: std::to_wstring formats through the runtime's wide
    // printf, which would bring its whole formatting engine into the module.
    wchar_t digits[12];
    wchar_t* first = std::end(digits);
    unsigned int rest =
        position < 0 ? 0U - static_cast<unsigned int>(position) : static_cast<unsigned int>(position);
    do {
        *--first = static_cast<wchar_t>(L'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (position < 0) *--first = L'-';
    return kEntryNamePrefix + std::wstring(first, std::end(digits));
}
