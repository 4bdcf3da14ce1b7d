#include "ScratchRegistry.h"
#include "ZException.h"
#include "ZRegistry.h"

#include <doctest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

using zvk::ZRegistry;
using zvk::ZRegistryValue;

namespace {

const char kSentinel[] = "<untouched>";
const char kFixture[] = "Software\\ZvkRegistryTest";

/// A fresh fixture key below a redirected HKEY_CURRENT_USER.
struct Fixture {
    testing::RedirectedCurrentUser currentUser;
    ZRegistry key = testing::CreateKey(HKEY_CURRENT_USER, kFixture);

    void Set(const char* name, DWORD type, const std::string& bytes) {
        REQUIRE(RegSetValueExA(key.Handle(), name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                               static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS);
    }
    /// A wrapper owning its own handle to the fixture key.
    ZRegistry Open() const { return ZRegistry(HKEY_CURRENT_USER).OpenKey(kFixture); }
};

bool IsOpenHandle(HKEY key) {
    return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

HKEY OpenRawFixture() {
    HKEY raw = nullptr;
    REQUIRE(RegOpenKeyExA(HKEY_CURRENT_USER, kFixture, 0, KEY_ALL_ACCESS, &raw) == ERROR_SUCCESS);
    return raw;
}

/// Lines of `unit` (a source of the library) that hold the precondition
/// check, in order.
std::vector<int> AssertionLines(const std::string& unit) {
    const std::string path = std::string(ZVK_SOURCE_ROOT) + unit;
    std::ifstream source(path);
    REQUIRE_MESSAGE(source.good(), "cannot read " << path);
    std::vector<int> lines;
    std::string text;
    for (int line = 1; std::getline(source, text); ++line) {
        if (text.find("ZASSERT(_hKey);") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST_CASE("a wrapper closes the key it owns exactly once") {
    Fixture fixture;

    SUBCASE("destruction closes") {
        HKEY raw = OpenRawFixture();
        { ZRegistry owner(raw); }
        CHECK_MESSAGE(!IsOpenHandle(raw), "expected the handle closed after destruction");
    }
    SUBCASE("Close closes and leaves null; a second Close does nothing") {
        HKEY raw = OpenRawFixture();
        ZRegistry owner(raw);
        owner.Close();
        CHECK(owner.Handle() == nullptr);
        CHECK(!IsOpenHandle(raw));
        owner.Close();
        CHECK(owner.Handle() == nullptr);
    }
    SUBCASE("a wrapper holding null can be closed and destroyed") {
        ZRegistry empty;
        empty.Close();
        CHECK(empty.Handle() == nullptr);
    }
    SUBCASE("moving hands the handle over; the source holds null") {
        HKEY raw = OpenRawFixture();
        ZRegistry source(raw);
        ZRegistry target(std::move(source));
        // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from state is under test.
        CHECK(source.Handle() == nullptr);
        CHECK(target.Handle() == raw);
        source.Close();
        CHECK_MESSAGE(IsOpenHandle(raw), "expected the moved-from wrapper not to close the handle");
    }
    SUBCASE("move assignment closes the key held before") {
        HKEY first = OpenRawFixture();
        HKEY second = OpenRawFixture();
        ZRegistry target(first);
        target = ZRegistry(second);
        CHECK(!IsOpenHandle(first));
        CHECK(target.Handle() == second);
        CHECK(IsOpenHandle(second));
    }
}

TEST_CASE("OpenKey gives an owning wrapper, or one holding null") {
    Fixture fixture;
    const ZRegistry root(HKEY_CURRENT_USER);

    ZRegistry opened = root.OpenKey(kFixture);
    REQUIRE(opened.Handle() != nullptr);
    CHECK_MESSAGE(opened.WriteString("Written", "through the opened key"),
                  "expected the key opened for writing");

    CHECK_NOTHROW(CHECK(root.OpenKey("Software\\ZvkRegistryTest\\Missing").Handle() == nullptr));
    CHECK_NOTHROW(CHECK(ZRegistry().OpenKey(kFixture).Handle() == nullptr));
}

TEST_CASE("ReadString takes the stored bytes up to the first zero, whatever the type") {
    struct Case {
        const char* name;
        DWORD type;
        bool expectedResult;
        std::string stored;  // nullopt-like: "<missing>" means no value at all
        std::string expectedText;
    };
    const std::string missing = "<missing>";
    const Case cases[] = {
        {"missing value", REG_SZ, false, missing, kSentinel},
        {"zero-length string", REG_SZ, false, "", kSentinel},
        {"zero-length binary", REG_BINARY, false, "", kSentinel},
        {"lone terminator", REG_SZ, true, std::string(1, '\0'), ""},
        {"four-character path", REG_SZ, true, std::string("C:\\a\0", 5), "C:\\a"},
        {"data without terminator", REG_BINARY, true, "abcd", "abcd"},
        {"zero in the middle", REG_SZ, true, std::string("ab\0cd\0", 6), "ab"},
        {"a DWORD as bytes", REG_DWORD, true, std::string("abc\0", 4), "abc"},
        {"multi-string: first string", REG_MULTI_SZ, true, std::string("one\0two\0\0", 9), "one"},
        {"expandable string, not expanded", REG_EXPAND_SZ, true, std::string("%TEMP%\\x\0", 9), "%TEMP%\\x"},
        // 0x95 0x5C is one double-byte character of code page 932 whose trail is '\'.
        {"code page 932 text", REG_SZ, true, std::string("C:\\\x95\x5C\x8E\xA6\0", 8),
         "C:\\\x95\x5C\x8E\xA6"},
        {"one byte", REG_BINARY, true, "x", "x"},
    };
    Fixture fixture;
    for (const Case& c : cases) {
        const std::string caseName = c.name;
        CAPTURE(caseName);
        RegDeleteValueA(fixture.key.Handle(), "Value");
        if (c.stored != missing) fixture.Set("Value", c.type, c.stored);

        ZRegistry key = fixture.Open();
        std::string text = kSentinel;
        const bool result = key.ReadString("Value", text);
        CHECK_MESSAGE(result == c.expectedResult, "expected " << c.expectedResult << ", got " << result);
        CHECK_MESSAGE(text == c.expectedText, "expected '" << c.expectedText << "', got '" << text << "'");
    }
}

TEST_CASE("ReadString of a large value") {
    Fixture fixture;
    const std::string big(1 << 20, 'p');
    fixture.Set("Big", REG_SZ, big + '\0');
    std::string text;
    CHECK(fixture.Open().ReadString("Big", text));
    CHECK_MESSAGE(text.size() == big.size(), "expected " << big.size() << " bytes, got " << text.size());
}

TEST_CASE("WriteString stores REG_SZ with its terminator counted") {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty text", ""},
        {"a path", "C:\\Users\\me\\notes.txt"},
        {"code page 932 text", "C:\\\x95\x5C\x8E\xA6.txt"},
    };
    Fixture fixture;
    fixture.Set("Value", REG_DWORD, std::string(4, '\x01'));  // replaced whatever its type
    for (const Case& c : cases) {
        const std::string caseName = c.name;
        CAPTURE(caseName);
        ZRegistry key = fixture.Open();
        CHECK(key.WriteString("Value", c.text));
        const ZRegistryValue stored = testing::ReadValues(HKEY_CURRENT_USER, kFixture).at("Value");
        const ZRegistryValue expected = testing::StringValue(c.text);
        CHECK_MESSAGE(stored.type == expected.type,
                      "expected type " << expected.type << ", got " << stored.type);
        CHECK_MESSAGE(stored.data == expected.data,
                      "expected " << expected.data.size() << " bytes, got " << stored.data.size());
    }
}

TEST_CASE("DeleteValue reports whether a value went") {
    Fixture fixture;
    fixture.Set("Doomed", REG_SZ, std::string("x\0", 2));
    ZRegistry key = fixture.Open();
    CHECK(key.DeleteValue("Doomed"));
    CHECK(testing::ReadValues(HKEY_CURRENT_USER, kFixture).count("Doomed") == 0);
    CHECK_FALSE(key.DeleteValue("Doomed"));
    CHECK_NOTHROW(CHECK_FALSE(ZRegistry().DeleteValue("Doomed")));
}

TEST_CASE("reading or writing without a key raises, naming the unit and the line of the check") {
    const std::string narrowUnit = "supportlib/src/ZRegistry.cpp";
    const std::string valuesUnit = "supportlib/src/ZRegistryValues.cpp";
    const std::string listingUnit = "supportlib/src/ZRegistryEnumeration.cpp";
    const std::vector<int> narrowLines = AssertionLines(narrowUnit);
    const std::vector<int> valuesLines = AssertionLines(valuesUnit);
    const std::vector<int> listingLines = AssertionLines(listingUnit);
    REQUIRE_MESSAGE(narrowLines.size() == 2,
                    "expected two checks in " << narrowUnit << ", got " << narrowLines.size());
    REQUIRE_MESSAGE(valuesLines.size() == 3,
                    "expected three checks in " << valuesUnit << ", got " << valuesLines.size());
    REQUIRE_MESSAGE(listingLines.size() == 3,
                    "expected three checks in " << listingUnit << ", got " << listingLines.size());

    struct Case {
        const char* operation;
        const std::string& unit;
        int line;
    };
    const Case cases[] = {
        {"ReadString", narrowUnit, narrowLines[0]},        {"WriteString", narrowUnit, narrowLines[1]},
        {"ReadValue", valuesUnit, valuesLines[0]},         {"wide WriteString", valuesUnit, valuesLines[1]},
        {"WriteValue", valuesUnit, valuesLines[2]},        {"ReadValues", listingUnit, listingLines[0]},
        {"ReadSubKeyNames", listingUnit, listingLines[1]}, {"CountContents", listingUnit, listingLines[2]}};
    for (const Case& c : cases) {
        CAPTURE(c.operation);
        ZRegistry empty;
        std::string text = kSentinel;
        zvk::ZRegistryValue value{REG_DWORD, "\xEE"};
        std::vector<zvk::ZNamedValue> values{{value, L"sentinel"}};
        std::vector<std::wstring> names{L"sentinel"};
        try {
            const std::string operation = c.operation;
            if (operation == "ReadString") {
                empty.ReadString("File1", text);
            } else if (operation == "WriteString") {
                empty.WriteString("File1", "x");
            } else if (operation == "ReadValue") {
                empty.ReadValue(L"File1", value);
            } else if (operation == "wide WriteString") {
                empty.WriteString(L"File1", L"x");
            } else if (operation == "WriteValue") {
                empty.WriteValue(L"File1", value);
            } else if (operation == "ReadValues") {
                empty.ReadValues(values);
            } else if (operation == "ReadSubKeyNames") {
                empty.ReadSubKeyNames(names);
            } else {
                DWORD subKeys = 0;
                DWORD count = 0;
                empty.CountContents(subKeys, count);
            }
            FAIL("expected ZAssertionFailedException, got no exception");
        } catch (const zvk::ZAssertionFailedException& failure) {
            const std::string expected = c.unit + "(" + std::to_string(c.line) + "):  AssertionFailed";
            CHECK_MESSAGE(failure.GetDescription() == expected,
                          "expected '" << expected << "', got '" << failure.GetDescription() << "'");
            CHECK(failure.Text() == "_hKey");
        }
        CHECK(text == kSentinel);
        CHECK(value.type == REG_DWORD);
        CHECK(value.data == "\xEE");
        CHECK(values.size() == 1);
        CHECK(names == std::vector<std::wstring>{L"sentinel"});
        CHECK(empty.Handle() == nullptr);
    }
}
