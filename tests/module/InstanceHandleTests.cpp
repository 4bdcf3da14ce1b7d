// The module answers from its own resources, never from those of the program
// that loaded it: this test program carries strings 3 to 5 of its own.

#include "CodePageText.h"
#include "HostTexts.h"
#include "LumvaneModule.h"
#include "ProductTexts.h"

#include <doctest.h>

#include <string>

using testing::LumvaneModule;

TEST_CASE("the module loads from beside the host and its texts come from the module, not the host") {
    // The host's own strings are there, so a null or host instance handle would find them.
    struct HostString {
        UINT id;
        const char* text;
    };
    for (const HostString& s : {HostString{3, kHostQuestion}, {4, kHostName}, {5, kHostVersion}}) {
        char text[80] = {};
        LoadStringA(GetModuleHandleA(nullptr), s.id, text, sizeof text);
        REQUIRE_MESSAGE(std::string(text) == s.text, "expected the host's string " << s.id << " \"" << s.text
                                                                                   << "\", got \"" << text
                                                                                   << "\"");
    }

    LumvaneModule module;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module.Handle(), path, MAX_PATH);
    CHECK_MESSAGE(lstrcmpiA(path, testing::ModulePath().c_str()) == 0,
                  "expected " << testing::ModulePath() << ", got " << path);

    struct Case {
        UINT code;
        std::u8string_view text;
    };
    for (const Case& c : {Case{0x902, testing::kPlugInName}, {0x904, testing::kVersionText}}) {
        CAPTURE(c.code);
        char text[100] = {};
        module.PlugInProc(nullptr, c.code, sizeof text, reinterpret_cast<LPARAM>(text));
        const std::string expected = testing::InCodePage(testing::Wide(c.text), CP_ACP);
        CHECK_MESSAGE(std::string(text) == expected,
                      "expected the module's text (" << expected.size() << " bytes), got \"" << text << "\"");
    }
}
