#include "ScratchRegistry.h"

#include <doctest.h>

#include <vector>

namespace testing {

RegistryValue StringValue(const std::string& text) {
    return {REG_SZ, text + '\0'};
}

HKEY CreateKey(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    const LSTATUS status = RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
    REQUIRE_MESSAGE(status == ERROR_SUCCESS, "creating " << path << ": expected 0, got " << status);
    return key;
}

bool KeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void WriteValues(HKEY root, const std::string& path, const ValueMap& values) {
    TestKey key(CreateKey(root, path));
    for (const ValueMap::value_type& entry : ReadValues(root, path)) {
        RegDeleteValueA(key.get(), entry.first.c_str());
    }
    for (const auto& [name, value] : values) {
        const LSTATUS status =
            RegSetValueExA(key.get(), name.c_str(), 0, value.type,
                           reinterpret_cast<const BYTE*>(value.bytes.data()),
                           static_cast<DWORD>(value.bytes.size()));
        // Through a reference: clang 14, which the analysis runs, cannot
        // capture a structured binding in doctest's message lambda.
        const std::string& written = name;
        REQUIRE_MESSAGE(status == ERROR_SUCCESS, "writing " << written << ": expected 0, got " << status);
    }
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
        if (RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &type, data.data(),
                          &dataLength) != ERROR_SUCCESS) {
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
        TestKey owner(sub);
        into[prefix + "\\" + child + "\\<key>"] = RegistryValue{};
        ReadSubtree(sub, prefix + "\\" + child, into);
    }
}

}  // namespace

ValueMap ReadValues(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    TestKey owner(key);
    return ReadOpenKey(key, "");
}

ValueMap ReadTree(HKEY root, const std::string& path) {
    ValueMap tree;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return tree;
    TestKey owner(key);
    ReadSubtree(key, "", tree);
    return tree;
}

}  // namespace testing
