#include "StoredText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace reliability {

namespace {

std::wstring Converted(UINT codePage, const std::string& bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    std::wstring text(
        static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), static_cast<int>(text.size()));
    return text;
}

std::string Converted(UINT codePage, const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::string bytes(static_cast<std::size_t>(
                          WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
                      '\0');
    WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                        nullptr);
    return bytes;
}

std::string BytesOf(const std::wstring& text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)};
}

void ReadKey(HKEY key, const std::string& prefix, ValueMap& into) {
    DWORD values = 0, maxName = 0, maxData = 0, subkeys = 0, maxSubkey = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, nullptr, &values, &maxName,
                         &maxData, nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    std::vector<wchar_t> name(std::max(maxName, maxSubkey) + 2);
    std::vector<BYTE> data(maxData + 1);
    for (DWORD index = 0; index < values; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataLength = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataLength) !=
            ERROR_SUCCESS) {
            continue;
        }
        into[prefix + "\\" + ToUtf8({name.data(), nameLength})] =
            RegistryValue{type, std::string(reinterpret_cast<char*>(data.data()), dataLength)};
    }
    for (DWORD index = 0; index < subkeys; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            continue;
        }
        HKEY sub = nullptr;
        if (RegOpenKeyExW(key, name.data(), 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        const zvk::ZRegistry owner(sub);
        const std::string child = prefix + "\\" + ToUtf8({name.data(), nameLength});
        into[child + "\\<key>"] = RegistryValue{};
        ReadKey(sub, child, into);
    }
}

}  // namespace

std::wstring FromUtf8(const std::string& utf8) {
    return Converted(CP_UTF8, utf8);
}
std::string ToUtf8(const std::wstring& text) {
    return Converted(CP_UTF8, text);
}
std::string ToAnsi(const std::string& utf8) {
    return Converted(CP_ACP, FromUtf8(utf8));
}
std::string AnsiToUtf8(const std::string& ansi) {
    return ToUtf8(Converted(CP_ACP, ansi));
}

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

RegistryValue TextValue(const std::string& utf8) {
    return {REG_SZ, BytesOf(FromUtf8(utf8) + L'\0')};
}

RegistryValue FromNarrow(DWORD type, const std::string& bytes) {
    return {type, BytesOf(Converted(CP_ACP, bytes))};
}

std::string TextOf(const RegistryValue& value) {
    if (!IsStringType(value.type)) return AnsiToUtf8(value.bytes.substr(0, value.bytes.find('\0')));
    std::wstring text(value.bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value.bytes.data(), text.size() * sizeof(wchar_t));
    return ToUtf8(text.substr(0, text.find(L'\0')));
}

bool HoldsNoData(const RegistryValue& value) {
    return value.bytes.size() < (IsStringType(value.type) ? sizeof(wchar_t) : 1);
}

ValueMap StoredTree(HKEY root, const std::string& path) {
    ValueMap tree;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, FromUtf8(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return tree;
    const zvk::ZRegistry owner(key);
    ReadKey(key, "", tree);
    return tree;
}

}  // namespace reliability
