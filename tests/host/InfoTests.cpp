// info shows first what a user asks (name, version, width, which editor),
// then what the editor would be answered, read from the module, as UTF-8.

#include "RecentListsFixture.h"
#include "ToolProcess.h"

#include <windows.h>

#include <doctest.h>

using namespace hosttest;

// The module beside the test is of the test's own width.
#ifdef _WIN64
constexpr const char* kWidthText = "64-bit, for the 64-bit editor (the release's x64 folder)";
#else
constexpr const char* kWidthText = "32-bit, for the 32-bit editor (the release's x86 folder)";
#endif

TEST_CASE("info leads with the name, version, width and editor, then the module's texts exactly, as UTF-8") {
    const ToolResult result = RunTool({"info"});
    REQUIRE_EXIT(result, 0);
    CHECK(result.err.empty());
    const std::string expected =
        std::string(
            "Name                最近使ったファイルから存在しないファイルを削除する（Lumvane）\n"
            "Version             Ver 1.00 by Tavrin\n") +
        "Width               " + std::string(kWidthText) +
        "\n"
        "Description         Lumvane Plugin for EmEditor\n"
        "Module              " +
        AnsiAsUtf8(ModulePath()) +
        "\n"
        "\n"
        "What the exports answer:\n"
        "Menu text           最近使ったファイルから存在しないファイルを削除する  (string 1)\n"
        "Status message      (string 2)\n"
        "  part 1            最近使ったファイルから存在しないファイルを削除する\n"
        "  part 2            最近使ったファイルから存在しないファイルを削除する\n"
        "Bitmap              101: 16 x 16, 4 bits per pixel\n"
        "Bitmap, small       101: 16 x 16, 4 bits per pixel\n"
        "Bitmap, large       102: 24 x 24, 4 bits per pixel\n"
        "QueryStatus         TRUE, checked flag FALSE\n";
    CHECK_MESSAGE(result.out == expected, "expected\n" << expected << "got\n" << result.out);
}

// Run by host_info_1252 (ctest), under the ANSI code page 1252, which lacks
// the name's Japanese characters; skipped in the suites of code page 932.
TEST_CASE("info under a code page that cannot spell the name says why it shows \"?\"" * doctest::skip()) {
    REQUIRE_MESSAGE(GetACP() == 1252, "expected the ANSI code page 1252, got " << GetACP());
    const ToolResult result = RunTool({"info"});
    REQUIRE_EXIT(result, 0);
    const std::string name = "Name                ?????";
    const std::string why =
        "\n                    (a \"?\" may be a character the ANSI code page, 1252, cannot spell: "
        "the module hands out this text in that code page, and the editor shows it so)\n"
        "Version             Ver 1.00 by Tavrin\n";
    CHECK_MESSAGE(result.out.starts_with(name), "expected the name as question marks, got\n" << result.out);
    CHECK_MESSAGE(result.out.find(why) != std::string::npos, "expected below the name\n"
                                                                 << why << "got\n"
                                                                 << result.out);
}
