// The version block as Explorer and installers read it: the fixed part, the
// Japanese string table and the translation list, through the version API and
// as the raw block the module stores.
#include "LifetimeBound.h"
#include "ModuleData.h"
#include "ProductTexts.h"

#include <windows.h>

#include <doctest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing::ModuleData;
using testing::Shown;
using testing::Wide;

constexpr char kStringTableKey[] = "041104b0";

struct VersionString {
    const char* key;
    std::u8string_view value;
};

// In the order the block stores them: alphabetical.
constexpr VersionString kVersionStrings[] = {
    {"Comments", testing::kMenuText},
    {"CompanyName", u8"Tavrin"},
    {"FileDescription", u8"Lumvane Plugin for EmEditor"},
    {"FileVersion", u8"1.00"},
    {"InternalName", u8"Lumvane"},
    {"LegalCopyright", u8"Copyright (C) 2026 Tavrin"},
    {"LegalTrademarks", u8""},
    {"OriginalFilename", u8"Lumvane.dll"},
    {"PrivateBuild", u8""},
    {"ProductName", u8"Lumvane"},
    {"ProductVersion", u8"1.00"},
    {"SpecialBuild", u8""},
};

/// The module's version information as GetFileVersionInfoA returns it.
class VersionInfo {
public:
    VersionInfo() {
        const std::string path = testing::ModuleDataPath();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        REQUIRE_MESSAGE(size > 0,
                        "expected version information in " << path << ", got error " << GetLastError());
        _data.resize(size);
        REQUIRE(GetFileVersionInfoA(path.c_str(), 0, size, _data.data()));
    }

    /// The value at `subBlock`, inside this object's copy of the block, or fails the test.
    std::string_view Query(const std::string& subBlock) LUMVANE_LIFETIMEBOUND {
        void* value = nullptr;
        UINT length = 0;
        const BOOL found = VerQueryValueA(_data.data(), subBlock.c_str(), &value, &length);
        REQUIRE_MESSAGE(found, "expected a value at \"" << subBlock << "\", got none");
        return {static_cast<const char*>(value), length};
    }

private:
    std::vector<char> _data;
};

/// One node of the stored block: key, type (1 text, 0 binary), value, children.
struct VersionNode {
    std::wstring key;
    WORD type = 0;
    std::string_view value;
    std::vector<VersionNode> children;

    std::wstring Text() const {
        std::wstring text(value.size() / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), value.data(), text.size() * sizeof(wchar_t));
        // The stored length counts the terminator.
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        return text;
    }
};

std::size_t Aligned(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

WORD WordAt(std::string_view bytes, std::size_t offset) {
    REQUIRE_MESSAGE(offset + sizeof(WORD) <= bytes.size(),
                    "expected a word at " << offset << ", got a node of " << bytes.size() << " bytes");
    WORD word;
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    return word;
}

// Layout of every node: length, value length, type, key (zero-terminated
// UTF-16), padding, value, padding, children.
VersionNode ParseNode(std::string_view bytes) {
    const WORD length = WordAt(bytes, 0);
    REQUIRE_MESSAGE((length >= 6 && length <= bytes.size()),
                    "expected a node length within " << bytes.size() << " bytes, got " << length);
    bytes = bytes.substr(0, length);

    VersionNode node;
    const WORD valueLength = WordAt(bytes, 2);
    node.type = WordAt(bytes, 4);
    std::size_t offset = 6;
    for (WORD unit = WordAt(bytes, offset); unit != 0; unit = WordAt(bytes, offset)) {
        node.key += static_cast<wchar_t>(unit);
        offset += sizeof(WORD);
    }
    offset = Aligned(offset + sizeof(WORD));

    const std::size_t valueBytes = node.type == 1 ? valueLength * sizeof(wchar_t) : valueLength;
    REQUIRE_MESSAGE(offset + valueBytes <= length,
                    "node \"" << Shown(node.key) << "\": expected its value within " << length
                              << " bytes, got it ending at " << offset + valueBytes);
    node.value = bytes.substr(offset, valueBytes);
    for (offset = Aligned(offset + valueBytes); offset < length;
         offset = Aligned(offset + WordAt(bytes, offset))) {
        node.children.push_back(ParseNode(bytes.substr(offset)));
    }
    return node;
}

std::vector<std::wstring> KeysOf(const VersionNode& node) {
    std::vector<std::wstring> keys;
    for (const VersionNode& child : node.children) keys.push_back(child.key);
    return keys;
}

std::string Listed(const std::vector<std::wstring>& keys) {
    std::string list;
    for (const std::wstring& key : keys) list += (list.empty() ? "" : ", ") + Shown(key);
    return "{" + list + "}";
}

std::wstring WideKey(const char* key) {
    return {key, key + std::strlen(key)};
}

std::string Hex(DWORD value) {
    char text[16];
    wsprintfA(text, "0x%lx", value);
    return text;
}

}  // namespace

TEST_CASE("the fixed part of the version block") {
    VersionInfo info;
    const std::string_view fixed = info.Query("\\");
    REQUIRE_MESSAGE(fixed.size() == sizeof(VS_FIXEDFILEINFO),
                    "expected " << sizeof(VS_FIXEDFILEINFO) << " bytes, got " << fixed.size());
    VS_FIXEDFILEINFO value;
    std::memcpy(&value, fixed.data(), sizeof value);

    struct Field {
        const char* name;
        DWORD expected;
        DWORD actual;
    };
    const Field fields[] = {
        {"dwSignature", 0xFEEF04BD, value.dwSignature},
        {"dwStrucVersion", 0x00010000, value.dwStrucVersion},
        {"dwFileVersionMS", 0x00010000, value.dwFileVersionMS},
        {"dwFileVersionLS", 0, value.dwFileVersionLS},
        {"dwProductVersionMS", 0x00010000, value.dwProductVersionMS},
        {"dwProductVersionLS", 0, value.dwProductVersionLS},
        {"dwFileFlagsMask", 0x3F, value.dwFileFlagsMask},
        // VS_FF_PRIVATEBUILD | VS_FF_SPECIALBUILD, though both texts are empty.
        {"dwFileFlags", 0x28, value.dwFileFlags},
        {"dwFileOS", VOS_NT_WINDOWS32, value.dwFileOS},
        {"dwFileType", VFT_DLL, value.dwFileType},
        {"dwFileSubtype", 0, value.dwFileSubtype},
        {"dwFileDateMS", 0, value.dwFileDateMS},
        {"dwFileDateLS", 0, value.dwFileDateLS},
    };
    for (const Field& field : fields) {
        CHECK_MESSAGE(field.actual == field.expected, std::string(field.name)
                                                          << ": expected " << Hex(field.expected) << ", got "
                                                          << Hex(field.actual));
    }
}

TEST_CASE("the translation list holds Japanese in UTF-16 only") {
    VersionInfo info;
    const std::string_view translation = info.Query("\\VarFileInfo\\Translation");
    REQUIRE_MESSAGE(translation.size() == 2 * sizeof(WORD),
                    "expected one pair (4 bytes), got " << translation.size() << " bytes");
    WORD language, codePage;
    std::memcpy(&language, translation.data(), sizeof language);
    std::memcpy(&codePage, translation.data() + sizeof language, sizeof codePage);
    CHECK_MESSAGE(language == 0x0411, "expected language 0x411, got " << Hex(language));
    CHECK_MESSAGE(codePage == 0x04B0, "expected code page 0x4b0, got " << Hex(codePage));
}

TEST_CASE("every key of the string table through VerQueryValueA") {
    VersionInfo info;
    for (const VersionString& string : kVersionStrings) {
        const std::string_view found =
            info.Query(std::string("\\StringFileInfo\\") + kStringTableKey + "\\" + string.key);
        // The ANSI API converts to the user's code page and counts the terminator.
        const std::string text(found.data(), strnlen(found.data(), found.size()));
        const std::string expected = testing::InCodePage(Wide(string.value), CP_ACP);
        CHECK_MESSAGE(text == expected, std::string(string.key)
                                            << ": expected \"" << Shown(Wide(string.value)) << "\" ("
                                            << expected.size() << " bytes), got " << text.size() << " bytes");
    }
}

TEST_CASE("the stored block: one Japanese string table, keys in alphabetical order, exact texts") {
    ModuleData module;
    const VersionNode root = ParseNode(module.Resource(RT_VERSION, 1));
    CHECK_MESSAGE(root.key == L"VS_VERSION_INFO", "expected VS_VERSION_INFO, got " << Shown(root.key));
    CHECK_MESSAGE(root.value.size() == sizeof(VS_FIXEDFILEINFO),
                  "fixed part: expected " << sizeof(VS_FIXEDFILEINFO) << " bytes, got " << root.value.size());

    const std::vector<std::wstring> sections{L"StringFileInfo", L"VarFileInfo"};
    REQUIRE_MESSAGE(KeysOf(root) == sections,
                    "expected " << Listed(sections) << ", got " << Listed(KeysOf(root)));

    const VersionNode& stringFileInfo = root.children[0];
    const std::vector<std::wstring> tables{WideKey(kStringTableKey)};
    REQUIRE_MESSAGE(KeysOf(stringFileInfo) == tables, "string tables: expected "
                                                          << Listed(tables) << ", got "
                                                          << Listed(KeysOf(stringFileInfo)));
    const VersionNode& table = stringFileInfo.children[0];

    const std::vector<std::wstring> stored = KeysOf(table);
    for (std::size_t i = 1; i < stored.size(); ++i) {
        CHECK_MESSAGE(stored[i - 1] < stored[i], "expected " << Shown(stored[i]) << " before "
                                                             << Shown(stored[i - 1]) << ", got it after");
    }
    std::vector<std::wstring> expectedKeys;
    for (const VersionString& entry : kVersionStrings) expectedKeys.push_back(WideKey(entry.key));
    REQUIRE_MESSAGE(stored == expectedKeys,
                    "keys: expected " << Listed(expectedKeys) << ", got " << Listed(stored));

    for (std::size_t i = 0; i < table.children.size(); ++i) {
        const VersionNode& entry = table.children[i];
        const std::wstring expected = Wide(kVersionStrings[i].value);
        CHECK_MESSAGE(entry.type == 1, Shown(entry.key)
                                           << ": expected a text value, got type " << entry.type);
        CHECK_MESSAGE(entry.Text() == expected, Shown(entry.key)
                                                    << ": expected \"" << Shown(expected) << "\", got \""
                                                    << Shown(entry.Text()) << "\"");
    }

    const VersionNode& varFileInfo = root.children[1];
    const std::vector<std::wstring> variables{L"Translation"};
    REQUIRE_MESSAGE(KeysOf(varFileInfo) == variables,
                    "expected " << Listed(variables) << ", got " << Listed(KeysOf(varFileInfo)));
    const std::string_view translation = varFileInfo.children[0].value;
    CHECK_MESSAGE(translation == std::string_view("\x11\x04\xB0\x04", 4),
                  "Translation: expected 4 bytes 11 04 b0 04, got " << translation.size() << " bytes");
}
