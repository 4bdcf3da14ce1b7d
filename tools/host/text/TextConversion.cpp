#include "text/TextConversion.h"

namespace {

std::wstring ToWide(UINT codePage, std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string FromWide(UINT codePage, DWORD flags, std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
    return WideToUtf8(AnsiToWide(ansi));
}
std::string WideToUtf8(std::wstring_view wide) {
    return FromWide(CP_UTF8, 0, wide);
}
std::wstring Utf8ToWide(std::string_view utf8) {
    return ToWide(CP_UTF8, utf8);
}
std::wstring AnsiToWide(std::string_view ansi) {
    return ToWide(CP_ACP, ansi);
}
std::string WideToAnsi(std::wstring_view wide) {
    return FromWide(CP_ACP, WC_NO_BEST_FIT_CHARS, wide);
}
std::string WideToCodePage(UINT codePage, std::wstring_view wide) {
    return FromWide(codePage, 0, wide);
}
std::wstring CodePageToWide(UINT codePage, std::string_view bytes) {
    return ToWide(codePage, bytes);
}
