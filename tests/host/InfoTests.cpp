// info shows what the editor would show, read from the module, as UTF-8.

#include "RecentListsFixture.h"
#include "ToolProcess.h"

#include <doctest.h>

using namespace hosttest;

TEST_CASE("info prints the module's texts exactly, as UTF-8") {
    const ToolResult result = RunTool({"info"});
    REQUIRE_MESSAGE(result.exitCode == 0, "expected exit 0, got " << result.exitCode << "\n" << result.err);
    CHECK(result.err.empty());
    const std::string expected =
        "Module              " + AnsiAsUtf8(ModulePath()) +
        "\n"
        "Menu text           最近使ったファイルから存在しないファイルを削除する  (string 1)\n"
        "Status message      (string 2)\n"
        "  part 1            最近使ったファイルから存在しないファイルを削除する\n"
        "  part 2            最近使ったファイルから存在しないファイルを削除する\n"
        "Name                最近使ったファイルから存在しないファイルを削除する（Lumvane）\n"
        "Version             Ver 1.00 by Tavrin\n"
        "Bitmap              101: 16 x 16, 4 bits per pixel\n"
        "Bitmap, small       101: 16 x 16, 4 bits per pixel\n"
        "Bitmap, large       102: 24 x 24, 4 bits per pixel\n"
        "QueryStatus         TRUE, checked flag FALSE\n";
    CHECK_MESSAGE(result.out == expected, "expected\n" << expected << "got\n" << result.out);
}
