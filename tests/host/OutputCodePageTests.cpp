// Output to a file or pipe from a console is in that console's output code
// page, as the system's own tools write there, so "type out.txt" and "more"
// read it; what the page cannot spell is escaped. The console's code page is
// patched in (host_own_console), as "chcp 932" or "chcp 65001" sets it; with
// no console at all the output is UTF-8 (every other test of the tool).

#include "RecentListKeys.h"
#include "RecentListsFixture.h"
#include "TempFolder.h"
#include "ToolProcess.h"

#include <doctest.h>

#include <string>
#include <vector>

using namespace hosttest;

TEST_CASE("a file or pipe from a console gets the console's output code page, unspellable text escaped") {
    SavedRecentLists saved;
    SetLists(Lists(
        {Text(L"File1", L"C:\\nowhere\\\u30e1\u30e2.txt"), Text(L"File2", L"C:\\nowhere\\caf\u00e9.txt"),
         Text(L"File3", L"C:\\nowhere\\\xd83d\xde00.txt")},
        {}));
    struct Case {
        const wchar_t* console;
        std::vector<std::string> listed;  // each somewhere on the standard output
        std::string refused;              // in the usage error on the standard error
    };
    const std::vector<Case> cases = {
        {L"cp=932",
         {"C:\\nowhere\\\x83\x81\x83\x82.txt", "C:\\nowhere\\caf<e9>.txt", "C:\\nowhere\\<U+1F600>.txt"},
         "unexpected argument \"\x83\x81\x83\x82\" after list"},
        {L"cp=65001",
         {"C:\\nowhere\\\xe3\x83\xa1\xe3\x83\xa2.txt", "C:\\nowhere\\caf\xc3\xa9.txt",
          "C:\\nowhere\\\xf0\x9f\x98\x80.txt"},
         "unexpected argument \"\xe3\x83\xa1\xe3\x83\xa2\" after list"},
    };
    const std::string program = testing::ProgramFolder() + "\\host_own_console.exe";
    for (const Case& c : cases) {
        INFO(Utf8(c.console));
        const ToolResult listed = RunProgramWide(program, {L"list"}, {"", InputKind::Closed, c.console});
        REQUIRE_MESSAGE(listed.exitCode != 97, "expected the console seam in place, got its failure");
        CHECK_EXIT(listed, 0);
        for (const std::string& path : c.listed)
            CHECK_MESSAGE(listed.out.find(path) != std::string::npos, "expected " << path << " in\n"
                                                                                  << listed.out);
        const ToolResult refused =
            RunProgramWide(program, {L"list", L"\u30e1\u30e2"}, {"", InputKind::Closed, c.console});
        CHECK_EXIT(refused, 2);
        CHECK_MESSAGE(refused.err.find(c.refused) != std::string::npos, "expected " << c.refused << " in\n"
                                                                                    << refused.err);
    }
}
