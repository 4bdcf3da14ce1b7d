// The wide key operations and the enumerations, checked against raw registry
// calls so that the library is not its own witness.
#include "ScratchRegistry.h"
#include "ZRegistry.h"

#include <doctest.h>

#include <algorithm>
#include <string>
#include <vector>

using zvk::ZKeyDisposition;
using zvk::ZNamedValue;
using zvk::ZRegistry;
using zvk::ZRegistryValue;

namespace {

const wchar_t kFixture[] = L"Software\\ZvkRegistryKeyTest";

/// A fresh fixture key below a redirected HKEY_CURRENT_USER, opened raw.
struct Fixture {
    testing::RedirectedCurrentUser currentUser;
    HKEY raw = nullptr;

    Fixture() {
        REQUIRE(RegCreateKeyExW(HKEY_CURRENT_USER, kFixture, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &raw, nullptr) == ERROR_SUCCESS);
    }
    ~Fixture() { RegCloseKey(raw); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    void Set(const wchar_t* name, DWORD type, const std::string& bytes) const {
        REQUIRE(RegSetValueExW(raw, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                               static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS);
    }
    void AddSubKey(const wchar_t* name) const {
        HKEY sub = nullptr;
        REQUIRE(RegCreateKeyExW(raw, name, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &sub,
                                nullptr) == ERROR_SUCCESS);
        RegCloseKey(sub);
    }
    bool HasSubKey(const wchar_t* name) const {
        HKEY sub = nullptr;
        if (RegOpenKeyExW(raw, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) return false;
        RegCloseKey(sub);
        return true;
    }
    /// A wrapper owning a handle of its own to the fixture key.
    ZRegistry Open() const {
        HKEY key = nullptr;
        REQUIRE(RegOpenKeyExW(HKEY_CURRENT_USER, kFixture, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS);
        return ZRegistry(key);
    }
};

std::string Utf16Bytes(const std::wstring& text) {
    return {reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t)};
}

ZNamedValue Named(const wchar_t* name, DWORD type, const std::string& data) {
    ZNamedValue value;
    value.name = name;
    value.type = type;
    value.data = data;
    return value;
}

/// A value as the registry hands it back, read raw.
ZRegistryValue RawValue(HKEY key, const wchar_t* name) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    REQUIRE(RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS);
    std::string data(size, '\0');
    REQUIRE(RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
            ERROR_SUCCESS);
    data.resize(size);
    return {type, data};
}

const HKEY kSentinelKey = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(0x80000001));

}  // namespace

TEST_CASE("OpenSubKey opens for the access asked, and leaves its output untouched when it cannot") {
    Fixture fixture;
    ZRegistry readOnly;
    REQUIRE(ZRegistry::OpenSubKey(HKEY_CURRENT_USER, kFixture, KEY_QUERY_VALUE, readOnly) == ERROR_SUCCESS);
    REQUIRE(readOnly.Handle() != nullptr);
    const std::string bytes = Utf16Bytes(L"x");
    const LSTATUS written =
        RegSetValueExW(readOnly.Handle(), L"V", 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
    CHECK_MESSAGE(written == ERROR_ACCESS_DENIED,
                  "expected a key opened for reading to refuse a write (5), got " << written);

    ZRegistry writable;
    REQUIRE(ZRegistry::OpenSubKey(HKEY_CURRENT_USER, kFixture, KEY_QUERY_VALUE | KEY_SET_VALUE, writable) ==
            ERROR_SUCCESS);
    CHECK(writable.WriteString(L"V", L"x"));

    struct Case {
        const char* name;
        HKEY parent;
        const wchar_t* subKey;
        LSTATUS expected;
    };
    const Case failures[] = {
        {"missing subkey", HKEY_CURRENT_USER, L"Software\\ZvkRegistryKeyTest\\Missing", ERROR_FILE_NOT_FOUND},
        {"no parent key", nullptr, kFixture, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : failures) {
        CAPTURE(c.name);
        ZRegistry untouched(kSentinelKey);
        const LSTATUS status = ZRegistry::OpenSubKey(c.parent, c.subKey, KEY_READ, untouched);
        CHECK_MESSAGE(status == c.expected, "expected " << c.expected << ", got " << status);
        CHECK_MESSAGE(untouched.Handle() == kSentinelKey, "expected the output wrapper untouched");
    }
}

TEST_CASE("CreateSubKey makes a missing key with its parents, opens an existing one, and says which") {
    Fixture fixture;
    const ZRegistry key = fixture.Open();

    ZRegistry made;
    ZKeyDisposition disposition = ZKeyDisposition::Opened;
    REQUIRE(ZRegistry::CreateSubKey(key.Handle(), L"Parent\\Child", KEY_ALL_ACCESS, made, &disposition,
                                    REG_OPTION_VOLATILE) == ERROR_SUCCESS);
    CHECK(made.Handle() != nullptr);
    CHECK(disposition == ZKeyDisposition::Created);
    CHECK(fixture.HasSubKey(L"Parent\\Child"));

    ZRegistry again;
    REQUIRE(ZRegistry::CreateSubKey(key.Handle(), L"Parent\\Child", KEY_QUERY_VALUE, again, &disposition) ==
            ERROR_SUCCESS);
    CHECK(disposition == ZKeyDisposition::Opened);

    // A volatile key cannot hold a lasting one; the failure leaves both outputs be.
    ZRegistry untouched(kSentinelKey);
    disposition = ZKeyDisposition::Created;
    const LSTATUS status =
        ZRegistry::CreateSubKey(key.Handle(), L"Parent\\Child\\Lasting", KEY_READ, untouched, &disposition);
    CHECK_MESSAGE(status == ERROR_CHILD_MUST_BE_VOLATILE, "expected 1021, got " << status);
    CHECK(untouched.Handle() == kSentinelKey);
    CHECK(disposition == ZKeyDisposition::Created);
}

TEST_CASE("DeleteSubKey removes only a key without subkeys; DeleteTree removes what lies below") {
    Fixture fixture;
    fixture.AddSubKey(L"Leaf");
    fixture.AddSubKey(L"Branch\\Twig");
    fixture.Set(L"Kept", REG_SZ, Utf16Bytes(L"value"));
    const ZRegistry key = fixture.Open();

    CHECK(ZRegistry::DeleteSubKey(key.Handle(), L"Leaf") == ERROR_SUCCESS);
    CHECK_FALSE(fixture.HasSubKey(L"Leaf"));
    CHECK(ZRegistry::DeleteSubKey(key.Handle(), L"Leaf") == ERROR_FILE_NOT_FOUND);
    CHECK_MESSAGE(ZRegistry::DeleteSubKey(key.Handle(), L"Branch") != ERROR_SUCCESS,
                  "expected a key with subkeys to stay");
    CHECK(fixture.HasSubKey(L"Branch\\Twig"));

    CHECK(ZRegistry::DeleteTree(key.Handle(), L"Branch") == ERROR_SUCCESS);
    CHECK_FALSE(fixture.HasSubKey(L"Branch"));

    fixture.AddSubKey(L"Again\\Below");
    CHECK(ZRegistry::DeleteTree(key.Handle(), nullptr) == ERROR_SUCCESS);
    CHECK_FALSE(fixture.HasSubKey(L"Again"));
    std::vector<ZNamedValue> values{Named(L"sentinel", REG_NONE, "")};
    REQUIRE(key.ReadValues(values) == ERROR_SUCCESS);
    CHECK_MESSAGE(values.empty(), "expected the key's own values gone too, got " << values.size());
    CHECK_MESSAGE(testing::KeyExists(HKEY_CURRENT_USER, "Software\\ZvkRegistryKeyTest"),
                  "expected the key itself kept");
}

TEST_CASE("ReadValues gives every value's name, type and bytes as stored") {
    Fixture fixture;
    const std::vector<ZNamedValue> stored = {
        Named(L"File1", REG_SZ, Utf16Bytes(L"C:\\\uD55C\uAD6D\U0001F600.txt")),
        Named(L"", REG_SZ, Utf16Bytes(L"the default value")),
        Named(L"\u30E1\u30E2", REG_BINARY, std::string("\x00\x01\xFF", 3)),
        Named(L"Odd", REG_SZ, "x"),
        Named(L"Empty", REG_EXPAND_SZ, ""),
        Named(std::wstring(300, L'n').c_str(), REG_DWORD, "\x01\x02\x03\x04"),
        Named(L"Big", REG_BINARY, std::string(1 << 20, 'Z')),
    };
    for (const ZNamedValue& value : stored) fixture.Set(value.name.c_str(), value.type, value.data);
    fixture.AddSubKey(L"NotAValue");

    std::vector<ZNamedValue> values;
    REQUIRE(fixture.Open().ReadValues(values) == ERROR_SUCCESS);
    REQUIRE_MESSAGE(values.size() == stored.size(),
                    "expected " << stored.size() << " values, got " << values.size());
    for (const ZNamedValue& expected : stored) {
        const std::string name(expected.name.begin(), expected.name.end());  // for the message only
        CAPTURE(name);
        bool found = false;
        for (const ZNamedValue& value : values) {
            if (value.name != expected.name) continue;
            found = true;
            CHECK_MESSAGE(
                static_cast<const ZRegistryValue&>(value) == RawValue(fixture.raw, expected.name.c_str()),
                "expected the stored type and " << expected.data.size() << " bytes, got type " << value.type
                                                << " and " << value.data.size() << " bytes");
        }
        CHECK_MESSAGE(found, "expected the value to be listed");
    }
}

TEST_CASE(
    "ReadSubKeyNames lists the direct subkeys; both enumerations of a missing key leave their output be") {
    Fixture fixture;
    fixture.AddSubKey(L"One");
    fixture.AddSubKey(L"Two\\Deeper");
    fixture.AddSubKey(L"\u30D5\u30A9\u30EB\u30C0");
    const ZRegistry key = fixture.Open();
    std::vector<std::wstring> names;
    REQUIRE(key.ReadSubKeyNames(names) == ERROR_SUCCESS);
    std::sort(names.begin(), names.end());
    const std::vector<std::wstring> expected = {L"One", L"Two", L"\u30D5\u30A9\u30EB\u30C0"};
    CHECK_MESSAGE(names == expected, "expected 3 direct subkeys, got " << names.size());
    fixture.Set(L"A", REG_SZ, Utf16Bytes(L"a"));
    fixture.Set(L"B", REG_BINARY, "b");
    DWORD subKeys = 0;
    DWORD values = 0;
    REQUIRE(key.CountContents(subKeys, values) == ERROR_SUCCESS);
    CHECK_MESSAGE(subKeys == 3u, "expected 3 subkeys, got " << subKeys);
    CHECK_MESSAGE(values == 2u, "expected 2 values, got " << values);

    // The key removed under an open handle: every enumeration now fails.
    REQUIRE(RegDeleteTreeW(HKEY_CURRENT_USER, kFixture) == ERROR_SUCCESS);
    std::vector<std::wstring> untouchedNames{L"sentinel"};
    std::vector<ZNamedValue> untouchedValues{Named(L"sentinel", REG_NONE, "")};
    const LSTATUS namesStatus = key.ReadSubKeyNames(untouchedNames);
    const LSTATUS valuesStatus = key.ReadValues(untouchedValues);
    DWORD untouchedSubKeys = 77;
    DWORD untouchedCount = 77;
    const LSTATUS countStatus = key.CountContents(untouchedSubKeys, untouchedCount);
    CHECK_MESSAGE(countStatus == ERROR_KEY_DELETED, "expected 1018, got " << countStatus);
    CHECK(untouchedSubKeys == 77u);
    CHECK(untouchedCount == 77u);
    CHECK_MESSAGE(namesStatus == ERROR_KEY_DELETED, "expected 1018, got " << namesStatus);
    CHECK_MESSAGE(valuesStatus == ERROR_KEY_DELETED, "expected 1018, got " << valuesStatus);
    CHECK(untouchedNames == std::vector<std::wstring>{L"sentinel"});
    CHECK(untouchedValues.size() == 1);
}

TEST_CASE("WriteValue stores exactly the type and bytes given, also text without a terminator") {
    struct Case {
        const char* name;
        ZRegistryValue value;
    };
    const Case cases[] = {
        {"a terminated string", {REG_SZ, Utf16Bytes(L"C:\\a.txt")}},
        // Without care the platform would add the terminator it finds missing.
        {"a string without its terminator", {REG_SZ, std::string("a\0b\0", 4)}},
        {"a multi-string without its last zero", {REG_MULTI_SZ, std::string("a\0\0\0b\0", 6)}},
        {"one odd byte", {REG_EXPAND_SZ, "x"}},
        {"no bytes", {REG_SZ, ""}},
        {"binary", {REG_BINARY, std::string("\0\xFF\0", 3)}},
    };
    Fixture fixture;
    ZRegistry key = fixture.Open();
    for (const Case& c : cases) {
        CAPTURE(c.name);
        REQUIRE(key.WriteValue(L"Value", c.value) == ERROR_SUCCESS);
        const ZRegistryValue stored = RawValue(fixture.raw, L"Value");
        CHECK_MESSAGE(stored.type == c.value.type,
                      "expected type " << c.value.type << ", got " << stored.type);
        CHECK_MESSAGE(stored.data == c.value.data,
                      "expected " << c.value.data.size() << " bytes, got " << stored.data.size());
    }
}

TEST_CASE("IsStringType holds for the types the registry keeps as UTF-16") {
    struct Case {
        DWORD type;
        bool expected;
    };
    const Case cases[] = {{REG_SZ, true},    {REG_EXPAND_SZ, true}, {REG_MULTI_SZ, true},
                          {REG_NONE, false}, {REG_BINARY, false},   {REG_DWORD, false},
                          {REG_LINK, false}, {REG_QWORD, false}};
    for (const Case& c : cases) {
        CAPTURE(c.type);
        CHECK(zvk::IsStringType(c.type) == c.expected);
    }
}

TEST_CASE("NotifyValueChange sets the event at a change of this key's values, and when the key is closed") {
    struct Case {
        const char* name;
        void (*change)(const Fixture& fixture);
        bool sets;
    };
    const Case cases[] = {
        {"nothing changed", [](const Fixture&) {}, false},
        {"value added", [](const Fixture& f) { f.Set(L"New", REG_SZ, Utf16Bytes(L"x")); }, true},
        {"value changed", [](const Fixture& f) { f.Set(L"V", REG_SZ, Utf16Bytes(L"other")); }, true},
        {"value removed", [](const Fixture& f) { REQUIRE(RegDeleteValueW(f.raw, L"V") == ERROR_SUCCESS); },
         true},
        {"value of a subkey added",
         [](const Fixture& f) {
             HKEY sub = nullptr;
             REQUIRE(RegOpenKeyExW(f.raw, L"Sub", 0, KEY_SET_VALUE, &sub) == ERROR_SUCCESS);
             const std::string bytes = Utf16Bytes(L"x");
             REQUIRE(RegSetValueExW(sub, L"New", 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                                    static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS);
             RegCloseKey(sub);
         },
         false},
    };
    // (A value rewritten with the bytes it holds changes nothing; Wine then
    // sets no event, so the case is left out.)
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        Fixture fixture;
        fixture.Set(L"V", REG_SZ, Utf16Bytes(L"v"));
        fixture.AddSubKey(L"Sub");
        ZRegistry watched;
        REQUIRE(ZRegistry::OpenSubKey(HKEY_CURRENT_USER, kFixture, KEY_QUERY_VALUE | KEY_NOTIFY, watched) ==
                ERROR_SUCCESS);
        const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        REQUIRE(event != nullptr);
        const LSTATUS status = watched.NotifyValueChange(event);
        CHECK_MESSAGE(status == ERROR_SUCCESS, "expected the request made, got " << status);
        c.change(fixture);
        const bool set = WaitForSingleObject(event, 200) == WAIT_OBJECT_0;
        CHECK_MESSAGE(set == c.sets, "expected the event " << std::string(c.sets ? "set" : "not set")
                                                           << ", got "
                                                           << std::string(set ? "set" : "not set"));
        // Closing the key ends the request; the platform sets the event then.
        watched.Close();
        const bool setAtClose = WaitForSingleObject(event, 1000) == WAIT_OBJECT_0;
        CHECK_MESSAGE(setAtClose, "expected the event set once the key was closed, got it not set");
        CloseHandle(event);
    }

    Fixture fixture;
    ZRegistry readOnly;
    REQUIRE(ZRegistry::OpenSubKey(HKEY_CURRENT_USER, kFixture, KEY_QUERY_VALUE, readOnly) == ERROR_SUCCESS);
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    REQUIRE(event != nullptr);
    const LSTATUS refused = readOnly.NotifyValueChange(event);
    CHECK_MESSAGE(refused == ERROR_ACCESS_DENIED,
                  "expected a key opened without KEY_NOTIFY to refuse (5), got " << refused);
    CloseHandle(event);
}
