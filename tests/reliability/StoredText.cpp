#include "StoredText.h"

#include "CodePageText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace reliability {

namespace {

std::string BytesOf(const std::wstring& text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)};
}

}  // namespace

std::wstring FromUtf8(const std::string& utf8) {
    return testing::FromCodePage(utf8, CP_UTF8);
}
std::string ToUtf8(const std::wstring& text) {
    return testing::InCodePage(text, CP_UTF8);
}
std::string ToAnsi(const std::string& utf8) {
    return testing::InCodePage(FromUtf8(utf8), CP_ACP);
}
std::string AnsiToUtf8(const std::string& ansi) {
    return ToUtf8(testing::FromCodePage(ansi, CP_ACP));
}

ZRegistryValue TextValue(const std::string& utf8) {
    return {REG_SZ, BytesOf(FromUtf8(utf8) + L'\0')};
}

ZRegistryValue FromNarrow(DWORD type, const std::string& bytes) {
    return {type, BytesOf(testing::FromCodePage(bytes, CP_ACP))};
}

std::string TextOf(const ZRegistryValue& value) {
    if (!IsStringType(value.type)) return AnsiToUtf8(value.data.substr(0, value.data.find('\0')));
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
    return ToUtf8(text.substr(0, text.find(L'\0')));
}

bool HoldsNoData(const ZRegistryValue& value) {
    return value.data.size() < (IsStringType(value.type) ? sizeof(wchar_t) : 1);
}

}  // namespace reliability
