// The answers of the exports that take no part in a dialog, an event or the
// command: identifiers, the status query and PlugInProc's fixed codes.

#include "LumvaneModule.h"

#include <doctest.h>

#include <algorithm>
#include <array>
#include <string>

using testing::LumvaneModule;

TEST_CASE("the identifier exports name the module's resources, on every call") {
    LumvaneModule module;
    struct Case {
        std::string name;
        testing::GetIdFunction function;
        UINT expected;
    };
    const Case cases[] = {
        {"GetMenuTextID", module.GetMenuTextID, 1},
        {"GetStatusMessageID", module.GetStatusMessageID, 2},
        {"GetBitmapID", module.GetBitmapID, 101},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        for (int call = 0; call < 3; ++call) {
            const UINT got = c.function();
            CHECK_MESSAGE(got == c.expected, "expected " << c.expected << ", got " << got);
        }
    }
}

TEST_CASE("QueryStatus clears the host's flag and answers TRUE") {
    LumvaneModule module;
    struct Case {
        std::string what;
        BOOL before;
    };
    const Case cases[] = {
        {"flag set", TRUE},
        {"flag clear", FALSE},
        {"flag holding a sentinel", 0x5A5A5A5A},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // The flag sits between sentinels: exactly one BOOL is written.
        std::array<BOOL, 3> storage = {0x11111111, c.before, 0x22222222};
        const BOOL result = module.QueryStatus(nullptr, &storage[1]);
        CHECK_MESSAGE(result == TRUE, "expected TRUE, got " << result);
        CHECK_MESSAGE(storage[1] == FALSE, "expected the flag FALSE, got " << storage[1]);
        CHECK_MESSAGE(storage[0] == 0x11111111, "expected the word before untouched, got " << storage[0]);
        CHECK_MESSAGE(storage[2] == 0x22222222, "expected the word after untouched, got " << storage[2]);
    }
}

TEST_CASE("QueryStatus given no flag writes nothing and still answers TRUE") {
    LumvaneModule module;
    const BOOL result = module.QueryStatus(nullptr, nullptr);
    CHECK_MESSAGE(result == TRUE, "expected TRUE, got " << result);
}

TEST_CASE("PlugInProc answers its fixed codes and 0 to every other code") {
    LumvaneModule module;
    struct Case {
        UINT code;
        WPARAM wParam;
        LRESULT expected;
    };
    const Case cases[] = {
        {0x906, 0, 1},
        {0x906, 0xFFFFFFFF, 1},
        // 0x908: bit 0 of WPARAM picks the 24x24 bitmap, the other bits do not count.
        {0x908, 0, 101},
        {0x908, 1, 102},
        {0x908, 2, 101},
        {0x908, 3, 102},
        {0x908, 0xFFFFFFFE, 101},
        {0x908, 0xFFFFFFFF, 102},
        // Codes around and between the handled ones.
        {0, 0, 0},
        {0x802, 0, 0},
        {0x900, 64, 0},
        {0x901, 64, 0},
        {0x903, 64, 0},
        {0x905, 64, 0},
        {0x909, 64, 0},
        {0x1902, 64, 0},
        {0xFFFFFFFF, 64, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.code);
        CAPTURE(c.wParam);
        // A buffer offered with every code: no code but 0x902/0x904 may write it.
        std::array<char, 64> buffer;
        buffer.fill('\x5A');
        const LRESULT got =
            module.PlugInProc(nullptr, c.code, c.wParam, reinterpret_cast<LPARAM>(buffer.data()));
        CHECK_MESSAGE(got == c.expected, "expected " << c.expected << ", got " << got);
        CHECK_MESSAGE(std::count(buffer.begin(), buffer.end(), '\x5A') == 64,
                      "expected the offered buffer untouched, got it written");
    }
}
