// restore checks the record of how the backup's command left the lists:
// without an intact one it refuses, saying why; --force restores anyway.

#include "BackupStore.h"
#include "RecentListsFixture.h"
#include "RegFile.h"
#include "TempFolder.h"
#include "TextConversion.h"
#include "ToolProcess.h"

#include <windows.h>

#include <doctest.h>

#include <string>
#include <vector>

using namespace hosttest;

TEST_CASE("restore without an intact record refuses, saying why, and --force restores without it") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const ListsSnapshot backupLists = Lists({Text(L"File1", L"C:\\saved.txt")}, {});
    struct Case {
        const char* what;
        const char* record;  // null: none
        const char* said;
    };
    const std::vector<Case> cases = {
        {"no record", nullptr, "there is no record of how the backup's command left the lists"},
        {"a damaged record",
         "\xFF\xFE"
         "d\0a\0m\0a\0g\0e\0d\0",
         "the record of how the backup's command left the lists is damaged"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        SetLists(Lists({Text(L"File1", L"C:\\now.txt")}, {}));
        const ListsSnapshot now = ReadRealLists();
        const std::string backup = folder.Join("backup.reg");
        WriteBytes(backup, FormatBackupFile(backupLists));
        DeleteFileW(RecordPathOf(AnsiToWide(backup)).c_str());
        if (c.record) WriteBytes(WideToAnsi(RecordPathOf(AnsiToWide(backup))), std::string(c.record, 16));

        const ToolResult refused = RunTool({"restore", "--backups", folder.Join("backups"), backup});
        CHECK_MESSAGE(refused.exitCode == 3, "expected exit 3, got " << refused.exitCode << "\n"
                                                                     << refused.err);
        CHECK_MESSAGE(refused.err.find(c.said) != std::string::npos, "got " << refused.err);
        CHECK(refused.err.find("nothing was changed") != std::string::npos);
        CHECK(ReadRealLists() == now);

        const ToolResult forced =
            RunTool({"restore", "--force", "--backups", folder.Join("backups"), backup});
        CHECK_MESSAGE(forced.exitCode == 0, "expected exit 0, got " << forced.exitCode << "\n" << forced.err);
        CHECK(ReadRealLists() == backupLists);
    }
}
