#include "ScratchRegistry.h"

#include <doctest.h>

#include <vector>

namespace testing {

RegistryValue StringValue(const std::string& text) {
    return {REG_SZ, text + '\0'};
}

zvk::ZRegistry CreateKey(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    const LSTATUS status = RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
    REQUIRE_MESSAGE(status == ERROR_SUCCESS, "creating " << path << ": expected 0, got " << status);
    return zvk::ZRegistry(key);
}

bool KeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const zvk::ZRegistry owner(key);
    return true;
}

void WriteValues(HKEY root, const std::string& path, const ValueMap& values) {
    const zvk::ZRegistry key = CreateKey(root, path);
    for (const ValueMap::value_type& entry : ReadValues(root, path)) {
        RegDeleteValueA(key.Handle(), entry.first.c_str());
    }
    for (const auto& [name, value] : values) {
        const LSTATUS status = RegSetValueExA(key.Handle(), name.c_str(), 0, value.type,
                                              reinterpret_cast<const BYTE*>(value.bytes.data()),
                                              static_cast<DWORD>(value.bytes.size()));
        // Through a reference: clang 14, which the analysis runs, cannot
        // capture a structured binding in doctest's message lambda.
        const std::string& written = name;
        REQUIRE_MESSAGE(status == ERROR_SUCCESS, "writing " << written << ": expected 0, got " << status);
    }
}

RegistryValue Utf16Value(const std::wstring& text) {
    return {REG_SZ,
            std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t))};
}

namespace {

std::wstring WideName(const std::string& utf8) {
    std::wstring name(utf8.size(), L'\0');
    name.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), name.data(), static_cast<int>(name.size()))));
    return name;
}

std::string Utf8Name(const wchar_t* name, DWORD length) {
    std::string utf8(length * 3, '\0');
    utf8.resize(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(length), utf8.data(),
                                                     static_cast<int>(utf8.size()), nullptr, nullptr)));
    return utf8;
}

}  // namespace

void WriteStoredValues(HKEY root, const std::string& path, const ValueMap& values) {
    const zvk::ZRegistry key = CreateKey(root, path);
    for (const ValueMap::value_type& entry : ReadStoredValues(root, path)) {
        RegDeleteValueW(key.Handle(), WideName(entry.first).c_str());
    }
    for (const auto& entry : values) {
        const RegistryValue& value = entry.second;
        const LSTATUS status = RegSetValueExW(key.Handle(), WideName(entry.first).c_str(), 0, value.type,
                                              reinterpret_cast<const BYTE*>(value.bytes.data()),
                                              static_cast<DWORD>(value.bytes.size()));
        REQUIRE_MESSAGE(status == ERROR_SUCCESS, "writing " << entry.first << ": expected 0, got " << status);
    }
}

ValueMap ReadStoredValues(HKEY root, const std::string& path) {
    ValueMap values;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return values;
    const zvk::ZRegistry key(opened);
    DWORD count = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKeyW(key.Handle(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName,
                         &maxData, nullptr, nullptr) != ERROR_SUCCESS) {
        return values;
    }
    std::vector<wchar_t> name(maxName + 2);
    std::vector<BYTE> data(maxData + 1);
    for (DWORD index = 0; index < count; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataLength = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if (RegEnumValueW(key.Handle(), index, name.data(), &nameLength, nullptr, &type, data.data(),
                          &dataLength) != ERROR_SUCCESS) {
            continue;
        }
        values[Utf8Name(name.data(), nameLength)] =
            RegistryValue{type, std::string(reinterpret_cast<char*>(data.data()), dataLength)};
    }
    return values;
}

namespace {

ValueMap ReadOpenKey(HKEY key, const std::string& prefix) {
    ValueMap values;
    DWORD count = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName,
                         &maxData, nullptr, nullptr) != ERROR_SUCCESS) {
        return values;
    }
    std::vector<char> name(maxName + 2);
    std::vector<BYTE> data(maxData + 1);
    for (DWORD index = 0; index < count; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataLength = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if (RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataLength) !=
            ERROR_SUCCESS) {
            continue;
        }
        values[prefix + std::string(name.data(), nameLength)] =
            RegistryValue{type, std::string(reinterpret_cast<char*>(data.data()), dataLength)};
    }
    return values;
}

void ReadSubtree(HKEY key, const std::string& prefix, ValueMap& into) {
    into.merge(ReadOpenKey(key, prefix + "\\"));
    char child[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof child;
        if (RegEnumKeyExA(key, index, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, child, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        const zvk::ZRegistry owner(sub);
        into[prefix + "\\" + child + "\\<key>"] = RegistryValue{};
        ReadSubtree(sub, prefix + "\\" + child, into);
    }
}

}  // namespace

ValueMap ReadValues(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    const zvk::ZRegistry owner(key);
    return ReadOpenKey(key, "");
}

ValueMap ReadTree(HKEY root, const std::string& path) {
    ValueMap tree;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return tree;
    const zvk::ZRegistry owner(key);
    ReadSubtree(key, "", tree);
    return tree;
}

}  // namespace testing
