// Pruning by run and restore removes only the tool's own backups, each with
// its record, and says what it removed.

#include "backups/BackupStore.h"
#include "text/PathText.h"
#include "RecentListsFixture.h"
#include "backups/RegFile.h"
#include "TempFolder.h"
#include "text/TextConversion.h"
#include "ToolProcess.h"

#include <windows.h>

#include <doctest.h>

#include <string>
#include <vector>

using namespace hosttest;

// Each look-alike is foreign in a different way: by its content, or by the file lying at its
// record's path. The messages count 1 removal in each prune, so a look-alike that was counted,
// even if kept, would show there too.
TEST_CASE("pruning removes only the tool's own backups, each with its record; restore says what it pruned") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.MakeFolder("backups");
    // "my notes" in UTF-16 with its byte order mark. The length 16 (8 characters of 2 bytes) is
    // needed, as the literal would otherwise end at its first zero byte, after "m".
    const std::string notes = "\xFF\xFE" + std::string("m\0y\0 \0n\0o\0t\0e\0s\0", 16);
    const ListsSnapshot someLists = Lists({Text(L"File1", L"C:\\old.txt")}, {});
    // The user's own files, named as backups are: kept whatever --keep says.
    const std::vector<std::string> theirs = {
        backups + "\\recent-lists-20200101-000000.reg",
        backups + "\\recent-lists-20200101-000001.reg",  // ours below, but its record is theirs
        backups + "\\recent-lists-20200101-000001.after.reg",
        backups + "\\before-restore-20200101-000000.reg",
        backups + "\\recent-lists-29991231-235959.reg",  // newer than any backup: not the newest backup
    };
    WriteBytes(theirs[0], notes);
    WriteBytes(theirs[1], FormatBackupFile(someLists));
    WriteBytes(theirs[2], notes);
    WriteBytes(theirs[3], notes);
    WriteBytes(theirs[4], notes);
    // Ours, with records.
    const std::string oldest = backups + "\\recent-lists-20200102-000000.reg";
    WriteBytes(oldest, FormatBackupFile(someLists));
    WriteRecord(AnsiToWide(oldest), someLists);
    const std::string oldRestore = backups + "\\before-restore-20200102-000000.reg";
    // A backup of the other kind, which run's prune must leave out: with it, run would report 2
    // removed. It goes only in the restore's prune below.
    WriteBytes(oldRestore, FormatBackupFile(someLists));

    SetLists(Lists({Text(L"File1", L"C:\\gone.txt")}, {}));
    const ListsSnapshot before = ReadRealLists();
    // The backup this run writes is itself the newest 1, so --keep 1 leaves no room for the one
    // from 2020.
    const ToolResult ran = RunTool({"run", "--keep", "1", "--backups", backups});
    // The restore below needs the backup written here, so the test stops if the run failed.
    REQUIRE_EXIT(ran, 0);
    CHECK_MESSAGE(
        ran.out.find("Removed 1 older backup; the newest 1 is kept") != std::string::npos, "got\n"
                                                                                               << ran.out);
    CHECK_FALSE(IsFile(AnsiToWide(oldest)));
    CHECK_FALSE(IsFile(RecordPathOf(AnsiToWide(oldest))));
    for (const std::string& file : theirs) CHECK_MESSAGE(IsFile(AnsiToWide(file)), "expected kept: " << file);

    // restore takes the newest backup of ours, not the look-alike named later, and prunes as run does.
    const ToolResult restored = RunTool({"restore", "--keep", "1", "--backups", backups});
    REQUIRE_EXIT(restored, 0);
    // Only the run's own backup holds gone.txt, so equal lists show which file the restore chose
    // when given none.
    CHECK(ReadRealLists() == before);
    CHECK_MESSAGE(restored.out.find("Removed 1 older backup; the newest 1 is kept") != std::string::npos,
                  "got\n"
                      << restored.out);
    CHECK_FALSE(IsFile(AnsiToWide(oldRestore)));
    for (const std::string& file : theirs) CHECK_MESSAGE(IsFile(AnsiToWide(file)), "expected kept: " << file);
}

TEST_CASE("an old backup that cannot be removed keeps its record, and the prune says so") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.MakeFolder("backups");
    const ListsSnapshot someLists = Lists({Text(L"File1", L"C:\\old.txt")}, {});
    const std::wstring old = AnsiToWide(backups + "\\recent-lists-20200102-000000.reg");
    WriteBytes(Utf8(old), FormatBackupFile(someLists));
    WriteRecord(old, someLists);
    // Windows refuses to delete a read-only file, which makes the prune fail on this backup alone.
    REQUIRE(SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY));

    SetLists(Lists({Text(L"File1", AnsiToWide(folder.Join("gone.txt")))}, {}));
    const ToolResult ran = RunTool({"run", "--keep", "1", "--backups", backups});
    // A prune that falls short does not fail the run: its command has done its work by then.
    CHECK_EXIT(ran, 0);
    // The file that stayed is counted apart, so the first number is 0 and not 1.
    CHECK_MESSAGE(ran.out.find("Removed 0 older backups; the newest 1 is kept (--keep N keeps more), and 1 "
                               "older backup that could not be removed.") != std::string::npos,
                  "got\n"
                      << ran.out);
    CHECK_MESSAGE(IsFile(old), "expected the read-only backup to stay");
    // Were the record deleted before the backup, a failed delete would leave a backup without one.
    CHECK_MESSAGE(IsFile(RecordPathOf(old)), "expected the backup that stays to keep its record");
    // Cleared once the checks are done, so that the file can be deleted again with its folder.
    SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_NORMAL);
    // With its record, it restores as any backup does.
    const ToolResult restored = RunTool({"restore", "--force", "--backups", backups, Utf8(old)});
    CHECK_EXIT(restored, 0);
    // The lists now hold old.txt, from the 2020 backup, and not the gone.txt set before the run.
    CHECK(ReadRealLists() == someLists);
}
