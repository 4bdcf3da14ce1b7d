// Text from a backup file or the registry reaches the output with its
// control characters escaped, so it cannot drive the console.

#include "RecentListKeys.h"
#include "lists/CurrentUserRoot.h"
#include "RecentListsFixture.h"
#include "backups/RegFile.h"
#include "TempFolder.h"
#include "ToolProcess.h"

#include <windows.h>

#include <doctest.h>

#include <string>

using namespace hosttest;

namespace {

bool HasControlBytes(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 && c != '\n') return true;
    }
    return false;
}

}  // namespace

TEST_CASE("control characters from a file or the registry reach the output escaped") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    SetLists(Lists({Text(L"File1", L"C:\\gone.txt")}, {}));
    const ListsSnapshot live = ReadRealLists();

    // A key line that would set the console's title, clear it and colour what follows.
    std::wstring text = FormatBackupText(live);
    const std::wstring key = L"[" + std::wstring(kCurrentUserRoot) + L"\\" + kRecentFileListKeyW + L"]";
    text.replace(text.find(key), key.size(), L"[\x1b]0;owned\a\x1b[2J\x1b[31mDone.]");
    const std::string crafted = folder.Join("crafted.reg");
    WriteBytes(crafted,
               "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    const ToolResult refused = RunTool({"restore", "--backups", folder.Join("backups"), crafted});
    CHECK_EXIT(refused, 1);
    CHECK_MESSAGE(refused.err.find("found \"[<1b>]0;owned<07><1b>[2J<1b>[31mDone.]\"") != std::string::npos,
                  "got " << refused.err);
    CHECK_FALSE(HasControlBytes(refused.err + refused.out));
    CHECK(ReadRealLists() == live);

    // A value name holding a line break: list warns, run refuses, both escaped; nothing changes.
    SetLists(Lists({Text(L"File1", L"C:\\gone.txt"), Text(L"evil\r\nDone.\x1b[0m", L"x")}, {}));
    const ListsSnapshot withName = ReadRealLists();
    const ToolResult listed = RunTool({"list"});
    CHECK_EXIT(listed, 0);
    CHECK_MESSAGE(listed.out.find("warning: the value \"evil<0d><0a>Done.<1b>[0m\" holds a line break") !=
                      std::string::npos,
                  "got\n"
                      << listed.out);
    const ToolResult ran = RunTool({"run", "--backups", folder.Join("backups")});
    CHECK_EXIT(ran, 1);
    CHECK_MESSAGE(ran.err.find("\"evil<0d><0a>Done.<1b>[0m\" holds a line break") != std::string::npos,
                  "got " << ran.err);
    CHECK(ran.err.find("nothing was changed") != std::string::npos);
    CHECK_FALSE(HasControlBytes(listed.out + listed.err + ran.out + ran.err));
    CHECK(ReadRealLists() == withName);
}
