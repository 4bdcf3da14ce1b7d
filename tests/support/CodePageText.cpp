#include "CodePageText.h"

namespace testing {

std::wstring Wide(std::u8string_view text) {
    const char* bytes = reinterpret_cast<const char*>(text.data());
    const int size = static_cast<int>(text.size());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, size, wide.data(),
                        static_cast<int>(wide.size()));
    return wide;
}

std::wstring FromCodePage(std::string_view text, UINT codePage) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string InCodePage(std::wstring_view text, UINT codePage, bool* lossy) {
    const int size = static_cast<int>(text.size());
    // CP_UTF8 takes no default-character arguments.
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = codePage == CP_UTF8 ? nullptr : &usedDefault;
    std::string narrow(
        WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, usedDefaultOut), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()),
                        nullptr, usedDefaultOut);
    if (lossy) *lossy = usedDefault != FALSE;
    return narrow;
}

}  // namespace testing
