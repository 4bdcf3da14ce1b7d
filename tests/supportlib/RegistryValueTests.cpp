#include "ImportPatch.h"
#include "ScratchRegistry.h"
#include "ZRegistry.h"

#include <doctest.h>

#include <string>
#include <vector>

using zvk::ZReadResult;
using zvk::ZRegistry;
using zvk::ZRegistryValue;

namespace {

const char kFixture[] = "Software\\ZvkRegistryValueTest";

/// A fresh fixture key below a redirected HKEY_CURRENT_USER, written and read
/// with the stored bytes (UTF-16 for text values).
struct Fixture {
    testing::RedirectedCurrentUser currentUser;
    ZRegistry key = testing::CreateKey(HKEY_CURRENT_USER, kFixture);

    void Set(const wchar_t* name, DWORD type, const std::string& bytes) const {
        REQUIRE(RegSetValueExW(key.Handle(), name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                               static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS);
    }
    ZRegistry Open() const { return ZRegistry(HKEY_CURRENT_USER).OpenKey(kFixture); }
    ZRegistryValue Stored(const char* name) const {
        return testing::ReadStoredValues(HKEY_CURRENT_USER, kFixture).at(name);
    }
};

ZRegistryValue Sentinel() {
    return {REG_DWORD, "\xEE\xEE"};
}

const char* ResultName(ZReadResult result) {
    switch (result) {
    case ZReadResult::Read:
        return "Read";
    case ZReadResult::Absent:
        return "Absent";
    case ZReadResult::Failed:
        return "Failed";
    }
    return "?";
}

}  // namespace

TEST_CASE("ReadValue gives the stored type and bytes, and tells absent from failed") {
    struct Case {
        const char* name;
        bool present;
        DWORD type;
        std::string stored;
    };
    const Case cases[] = {
        {"missing value", false, REG_SZ, ""},
        {"zero-length string", true, REG_SZ, ""},
        {"a path", true, REG_SZ, testing::Utf16Value(L"C:\\a.txt").data},
        {"text the ANSI code page lacks", true, REG_SZ,
         testing::Utf16Value(L"C:\\\uD55C\uAD6D \U0001F600.txt").data},
        {"one odd byte", true, REG_SZ, "x"},
        {"binary with zeros", true, REG_BINARY, std::string("a\0b\0", 4)},
        {"a path longer than the first guess", true, REG_SZ,
         testing::Utf16Value(std::wstring(2000, L'p')).data},
        {"1 MiB", true, REG_BINARY, std::string(1 << 20, 'q')},
    };
    Fixture fixture;
    for (const Case& c : cases) {
        const std::string caseName = c.name;
        CAPTURE(caseName);
        RegDeleteValueW(fixture.key.Handle(), L"Value");
        if (c.present) fixture.Set(L"Value", c.type, c.stored);

        ZRegistryValue value = Sentinel();
        const ZReadResult result = fixture.Open().ReadValue(L"Value", value);
        const ZReadResult expected = c.present ? ZReadResult::Read : ZReadResult::Absent;
        CHECK_MESSAGE(result == expected,
                      "expected " << ResultName(expected) << ", got " << ResultName(result));
        const ZRegistryValue wanted = c.present ? ZRegistryValue{c.type, c.stored} : Sentinel();
        CHECK_MESSAGE(value.type == wanted.type, "expected type " << wanted.type << ", got " << value.type);
        CHECK_MESSAGE(value.data == wanted.data,
                      "expected " << wanted.data.size() << " bytes, got " << value.data.size());
    }
}

namespace {

// The value's owner rewriting it, longer each time, between the query that
// reports its size and the one that reads it.
int g_growthsLeft;
int g_queries;
LSTATUS g_forcedStatus;
decltype(&RegQueryValueExW) g_realQuery;

std::string Grown(int length) {
    return testing::Utf16Value(std::wstring(static_cast<std::size_t>(length), L'g')).data;
}

LSTATUS WINAPI GrowingQuery(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                            LPDWORD count) {
    ++g_queries;
    if (g_forcedStatus != ERROR_SUCCESS) return g_forcedStatus;
    if (g_growthsLeft > 0) {
        --g_growthsLeft;
        const std::string longer = Grown(1000 * g_queries);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(longer.data()),
                       static_cast<DWORD>(longer.size()));
    }
    return g_realQuery(key, name, reserved, type, data, count);
}

}  // namespace

TEST_CASE("ReadValue reads a value that grows meanwhile again; other failures leave the value untouched") {
    struct Case {
        const char* name;
        int growths;
        LSTATUS forced;  // answered to every query instead of reading
        ZReadResult expected;
        int queries;
    };
    const Case cases[] = {
        {"grows once", 1, ERROR_SUCCESS, ZReadResult::Read, 2},
        {"grows three times", 3, ERROR_SUCCESS, ZReadResult::Read, 4},
        {"keeps growing", 100, ERROR_SUCCESS, ZReadResult::Failed, 4},
        {"no access", 0, ERROR_ACCESS_DENIED, ZReadResult::Failed, 1},
        {"key deleted meanwhile", 0, ERROR_KEY_DELETED, ZReadResult::Failed, 1},
        {"out of resources", 0, ERROR_NO_SYSTEM_RESOURCES, ZReadResult::Failed, 1},
    };
    Fixture fixture;
    for (const Case& c : cases) {
        const std::string caseName = c.name;
        CAPTURE(caseName);
        fixture.Set(L"Value", REG_SZ, testing::Utf16Value(L"short").data);
        g_growthsLeft = c.growths;
        g_queries = 0;
        g_forcedStatus = c.forced;
        ZRegistryValue value = Sentinel();
        ZReadResult result;
        {
            const ZRegistry key = fixture.Open();
            testing::ScopedImportPatch patch(GetModuleHandleA(nullptr), "ADVAPI32.dll", "RegQueryValueExW",
                                             reinterpret_cast<void*>(&GrowingQuery));
            g_realQuery = reinterpret_cast<decltype(&RegQueryValueExW)>(patch.Original());
            result = key.ReadValue(L"Value", value);
        }
        CHECK_MESSAGE(result == c.expected,
                      "expected " << ResultName(c.expected) << ", got " << ResultName(result));
        CHECK_MESSAGE(g_queries == c.queries, "expected " << c.queries << " queries, got " << g_queries);
        if (c.expected == ZReadResult::Read) {
            const std::string now = fixture.Stored("Value").data;
            CHECK_MESSAGE(value.data == now, "expected the value as it stands now ("
                                                 << now.size() << " bytes), got " << value.data.size()
                                                 << " bytes");
        } else {
            CHECK_MESSAGE(value.data == Sentinel().data, "expected the receiving value untouched");
        }
    }
}

TEST_CASE("the wide WriteString stores the exact UTF-16 text as REG_SZ; the wide DeleteValue removes") {
    const std::wstring texts[] = {L"", L"C:\\a.txt", L"C:\\caf\u00E9\\\uD55C\uAD6D\u301C\U0001F600.txt"};
    Fixture fixture;
    fixture.Set(L"Value", REG_DWORD, std::string(4, '\x01'));  // replaced whatever its type
    ZRegistry key = fixture.Open();
    for (const std::wstring& text : texts) {
        CHECK(key.WriteString(L"Value", text));
        const ZRegistryValue stored = fixture.Stored("Value");
        const ZRegistryValue expected = testing::Utf16Value(text);
        CHECK_MESSAGE(stored.type == REG_SZ, "expected type REG_SZ, got " << stored.type);
        CHECK_MESSAGE(stored.data == expected.data,
                      "expected " << expected.data.size() << " bytes, got " << stored.data.size());
    }
    CHECK(key.DeleteValue(L"Value"));
    CHECK(testing::ReadStoredValues(HKEY_CURRENT_USER, kFixture).count("Value") == 0);
    CHECK_FALSE(key.DeleteValue(L"Value"));
    CHECK_NOTHROW(CHECK_FALSE(ZRegistry().DeleteValue(L"Value")));
}

namespace {

std::vector<HKEY>* g_closed;

LSTATUS WINAPI RecordingClose(HKEY key) {
    g_closed->push_back(key);
    return ERROR_SUCCESS;
}

}  // namespace

TEST_CASE("a wrapper never closes a predefined root, and closes every other key") {
    // Wine ignores a close of a root, so what the wrapper asks for is
    // recorded instead: on Windows closing HKEY_CURRENT_USER can end a
    // redirection of it that the whole process relies on.
    const HKEY roots[] = {HKEY_CLASSES_ROOT,     HKEY_CURRENT_USER,   HKEY_LOCAL_MACHINE, HKEY_USERS,
                          HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA};
    const HKEY ordinary = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(0x1234));
    // One past the last root, made as the roots are: a 32-bit value
    // sign-extended where handles are 64 bits wide (0xFFFFFFFF80000008), so
    // on x64 too it differs from a root in its low bits only.
    const HKEY beyondRoots = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000008u)));
    std::vector<HKEY> closed;
    g_closed = &closed;
    {
        testing::ScopedImportPatch patch(GetModuleHandleA(nullptr), "ADVAPI32.dll", "RegCloseKey",
                                         reinterpret_cast<void*>(&RecordingClose));
        for (const HKEY root : roots) {
            ZRegistry wrapper(root);
            wrapper.Close();
            CHECK(wrapper.Handle() == nullptr);
        }
        { ZRegistry wrapper(HKEY_CURRENT_USER); }
        { ZRegistry wrapper(ordinary); }
        { ZRegistry wrapper(beyondRoots); }
    }
    const std::vector<HKEY> expected = {ordinary, beyondRoots};
    CHECK_MESSAGE(closed == expected, "expected 2 closes of the ordinary handles, got " << closed.size());
}
