#include "ScratchRegistry.h"

#include "CodePageText.h"

#include <doctest.h>

#include <algorithm>
#include <vector>

namespace testing {

zvk::ZRegistryValue StringValue(const std::string& text) {
    return {REG_SZ, text + '\0'};
}

zvk::ZRegistry CreateKey(HKEY root, const std::string& path) {
    zvk::ZRegistry key;
    const LSTATUS status = zvk::ZRegistry::CreateSubKey(root, FromCodePage(path, CP_UTF8).c_str(),
                                                        KEY_ALL_ACCESS, key, nullptr, REG_OPTION_VOLATILE);
    REQUIRE_MESSAGE(status == ERROR_SUCCESS, "creating " << path << ": expected 0, got " << status);
    return key;
}

void RemoveKey(HKEY root, const std::string& path) {
    const std::wstring wide = FromCodePage(path, CP_UTF8);
    zvk::ZRegistry::DeleteTree(root, wide.c_str());
    zvk::ZRegistry::DeleteSubKey(root, wide.c_str());
}

bool KeyExists(HKEY root, const std::string& path) {
    zvk::ZRegistry key;
    return zvk::ZRegistry::OpenSubKey(root, FromCodePage(path, CP_UTF8).c_str(), KEY_READ, key) ==
           ERROR_SUCCESS;
}

zvk::ZRegistryValue Utf16Value(const std::wstring& text) {
    return {REG_SZ,
            std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t))};
}

namespace {

std::wstring Utf16(const std::string& utf8) {
    return FromCodePage(utf8, CP_UTF8);
}

zvk::ZRegistryValue Stored(const zvk::ZRegistryValue& value) {
    return {value.type, value.data};
}

// The values of an open key as stored, named "<prefix><name>" in UTF-8; with
// `subkeys`, those of every key below too, as ReadStoredTree names them.
void ReadStoredKey(const zvk::ZRegistry& key, const std::string& prefix, bool subkeys, ValueMap& into) {
    std::vector<zvk::ZNamedValue> values;
    if (key.ReadValues(values) != ERROR_SUCCESS) return;
    for (const zvk::ZNamedValue& value : values) {
        into[prefix + InCodePage(value.name, CP_UTF8)] = Stored(value);
    }
    std::vector<std::wstring> children;
    if (!subkeys || key.ReadSubKeyNames(children) != ERROR_SUCCESS) return;
    for (const std::wstring& name : children) {
        zvk::ZRegistry child;
        if (zvk::ZRegistry::OpenSubKey(key.Handle(), name.c_str(), KEY_READ, child) != ERROR_SUCCESS)
            continue;
        const std::string childPrefix = prefix + InCodePage(name, CP_UTF8);
        into[childPrefix + "\\<key>"] = zvk::ZRegistryValue{};
        ReadStoredKey(child, childPrefix + "\\", true, into);
    }
}

ValueMap ReadStored(HKEY root, const std::string& path, const std::string& prefix, bool subkeys) {
    ValueMap values;
    zvk::ZRegistry key;
    if (zvk::ZRegistry::OpenSubKey(root, Utf16(path).c_str(), KEY_READ, key) != ERROR_SUCCESS) return values;
    ReadStoredKey(key, prefix, subkeys, values);
    return values;
}

// What a narrow read hands over for a value as stored: text types converted
// from UTF-16 to the ANSI code page (an odd last byte, which is no character,
// dropped), other types as they are.
zvk::ZRegistryValue AsNarrowRead(const zvk::ZRegistryValue& stored) {
    if (!zvk::IsStringType(stored.type)) return stored;
    const std::wstring_view text(reinterpret_cast<const wchar_t*>(stored.data.data()),
                                 stored.data.size() / sizeof(wchar_t));
    return {stored.type, InCodePage(text, CP_ACP)};
}

// A map of stored values (names in UTF-8) as narrow reads name and give them.
ValueMap AsNarrowReads(const ValueMap& stored) {
    ValueMap narrow;
    for (const auto& [name, value] : stored) narrow[InCodePage(Utf16(name), CP_ACP)] = AsNarrowRead(value);
    return narrow;
}

void WriteKeyValues(HKEY root, const std::string& path, const ValueMap& values, bool namesInAnsi) {
    zvk::ZRegistry key = CreateKey(root, path);
    std::vector<zvk::ZNamedValue> old;
    REQUIRE(key.ReadValues(old) == ERROR_SUCCESS);
    for (const zvk::ZNamedValue& value : old) key.DeleteValue(value.name.c_str());
    for (const auto& [name, value] : values) {
        const std::wstring wideName = FromCodePage(name, namesInAnsi ? CP_ACP : CP_UTF8);
        const zvk::ZRegistryValue stored{value.type, value.data};
        const LSTATUS status = key.WriteValue(wideName.c_str(), stored);
        // Through a reference: clang 14, which the analysis runs, cannot
        // capture a structured binding in doctest's message lambda.
        const std::string& written = name;
        REQUIRE_MESSAGE(status == ERROR_SUCCESS, "writing " << written << ": expected 0, got " << status);
    }
}

}  // namespace

void WriteValues(HKEY root, const std::string& path, const ValueMap& values) {
    // As RegSetValueExA stores them: text types converted from the ANSI code page.
    ValueMap stored;
    for (const auto& [name, value] : values) {
        if (!zvk::IsStringType(value.type)) {
            stored[name] = value;
            continue;
        }
        const std::wstring text = FromCodePage(value.data, CP_ACP);
        stored[name] = zvk::ZRegistryValue{value.type, std::string(reinterpret_cast<const char*>(text.data()),
                                                                   text.size() * sizeof(wchar_t))};
    }
    WriteKeyValues(root, path, stored, true);
}

void WriteStoredValues(HKEY root, const std::string& path, const ValueMap& values) {
    WriteKeyValues(root, path, values, false);
}

ValueMap ReadStoredValues(HKEY root, const std::string& path) {
    return ReadStored(root, path, "", false);
}

ValueMap ReadStoredTree(HKEY root, const std::string& path) {
    return ReadStored(root, path, "\\", true);
}

ValueMap ReadValues(HKEY root, const std::string& path) {
    return AsNarrowReads(ReadStoredValues(root, path));
}

ValueMap ReadTree(HKEY root, const std::string& path) {
    return AsNarrowReads(ReadStoredTree(root, path));
}

}  // namespace testing
