// info shows first what a user asks (name, version, width, which editor),
// then what the editor would be answered, read from the module, as UTF-8.

#include "RecentListsFixture.h"
#include "ToolProcess.h"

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
    REQUIRE_MESSAGE(result.exitCode == 0, "expected exit 0, got " << result.exitCode << "\n" << result.err);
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
