#include "ScratchRegistry.h"

#include "TextConversion.h"

#include <doctest.h>

#include <algorithm>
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

std::wstring Utf16(const std::string& utf8) {
    return FromCodePage(utf8, CP_UTF8);
}

// The values of an open key as stored, named "<prefix><name>" in UTF-8; with
// `subkeys`, those of every key below too, as ReadTree names them.
void ReadStoredKey(HKEY key, const std::string& prefix, bool subkeys, ValueMap& into) {
    DWORD keys = 0, maxKey = 0, count = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &keys, &maxKey, nullptr, &count, &maxName, &maxData,
                         nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    std::vector<wchar_t> name(std::max(maxName, maxKey) + 2);
    std::vector<BYTE> data(maxData + 1);
    for (DWORD index = 0; index < count; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataLength = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataLength) !=
            ERROR_SUCCESS) {
            continue;
        }
        into[prefix + InCodePage({name.data(), nameLength}, CP_UTF8)] =
            RegistryValue{type, std::string(reinterpret_cast<char*>(data.data()), dataLength)};
    }
    for (DWORD index = 0; subkeys && index < keys; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            continue;
        }
        HKEY sub = nullptr;
        if (RegOpenKeyExW(key, name.data(), 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        const zvk::ZRegistry owner(sub);
        const std::string child = prefix + InCodePage({name.data(), nameLength}, CP_UTF8);
        into[child + "\\<key>"] = RegistryValue{};
        ReadStoredKey(sub, child + "\\", true, into);
    }
}

ValueMap ReadStored(HKEY root, const std::string& path, const std::string& prefix, bool subkeys) {
    ValueMap values;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, Utf16(path).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return values;
    const zvk::ZRegistry key(opened);
    ReadStoredKey(key.Handle(), prefix, subkeys, values);
    return values;
}

}  // namespace

void WriteStoredValues(HKEY root, const std::string& path, const ValueMap& values) {
    const zvk::ZRegistry key = CreateKey(root, path);
    for (const ValueMap::value_type& entry : ReadStoredValues(root, path)) {
        RegDeleteValueW(key.Handle(), Utf16(entry.first).c_str());
    }
    for (const auto& entry : values) {
        const RegistryValue& value = entry.second;
        const LSTATUS status = RegSetValueExW(key.Handle(), Utf16(entry.first).c_str(), 0, value.type,
                                              reinterpret_cast<const BYTE*>(value.bytes.data()),
                                              static_cast<DWORD>(value.bytes.size()));
        REQUIRE_MESSAGE(status == ERROR_SUCCESS, "writing " << entry.first << ": expected 0, got " << status);
    }
}

ValueMap ReadStoredValues(HKEY root, const std::string& path) {
    return ReadStored(root, path, "", false);
}

ValueMap ReadStoredTree(HKEY root, const std::string& path) {
    return ReadStored(root, path, "\\", true);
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
