// run and restore on lists far larger than the editor keeps, and on a value
// of 1 MiB: both finish and the lists come back byte for byte. The tool runs
// with the heap's own checks on, so a read of freed memory shows as damage
// instead of passing by chance while the freed block still holds its bytes.

#include "RecentListKeys.h"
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

namespace {

// One round trip: the values put into the file list and the folder list before run, which restore
// must bring back.
struct LargeCase {
    const char* what;
    std::vector<zvk::ZNamedValue> files;
    std::vector<zvk::ZNamedValue> folders;
};

/// `count` entries, every other one naming a file that exists.
std::vector<zvk::ZNamedValue> Entries(int count, const std::wstring& kept, const std::wstring& goneStem) {
    std::vector<zvk::ZNamedValue> values;
    for (int position = 1; position <= count; ++position) {
        // Odd positions get the existing path and even ones a missing path of their own. Four
        // entries give File1 and File3 with `kept`, File2 with the stem plus "2.txt" and File4
        // with the stem plus "4.txt". So half of an even count is dead.
        values.push_back(Text(L"File" + std::to_wstring(position),
                              position % 2 ? kept : goneStem + std::to_wstring(position) + L".txt"));
    }
    return values;
}

}  // namespace

// Sets both lists, reads them back, lets run remove the dead entries and restore bring them back,
// then compares the two readings.
TEST_CASE("run and restore round-trip large lists byte for byte, with the heap checked") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::wstring kept = Wide(AnsiAsUtf8(folder.MakeFile("kept.txt")).c_str());
    const std::wstring keptFolder = Wide(AnsiAsUtf8(folder.MakeFolder("kept-folder")).c_str());
    // Only a stem: no file starting with it is made in the folder, so each path built on it is
    // dead.
    const std::wstring gone = Wide(AnsiAsUtf8(folder.Join("gone-")).c_str());

    // 524,287 characters and the terminator are 524,288, at two bytes each 1,048,576 bytes.
    std::wstring huge(512 * 1024 - 1, L'x');  // 1 MiB with its terminator
    // Overwrites as many characters as it puts in, so the length stays as computed above. The
    // result starts like a missing file's path and goes on in x's.
    huge.replace(0, gone.size(), gone);
    const std::vector<LargeCase> cases = {
        {"2,000 + 2,000 entries", Entries(2000, kept, gone), Entries(2000, keptFolder, gone)},
        {"a value of 1 MiB",
         {Text(L"File1", kept), Text(L"File2", huge), Text(L"File3", kept)},
         {Text(L"File1", keptFolder), Raw(L"Blob", REG_BINARY, std::string(1 << 20, '\xAB'))}},
    };
    for (const LargeCase& c : cases) {
        INFO(std::string(c.what));
        const std::string backups = folder.Join("backups");
        // Restore is given no file and takes the newest backup. Clearing the folder leaves only
        // the one made in this round.
        testing::RemoveTree(backups);
        SetList(kRecentFileListKeyW, c.files);
        SetList(kRecentFolderListKeyW, c.folders);
        // The comparison uses what the registry hands back, not the vectors of the row, so both
        // sides have gone through the same reading.
        const ListsSnapshot before = ReadRealLists();

        const ToolResult ran = RunTool({"run", "--backups", backups}, HeapChecks::On);
        REQUIRE_EXIT(ran, 0);
        // Without this check a run that removed nothing would let the round trip pass with nothing
        // restored.
        CHECK_MESSAGE(ReadRealLists() != before, "expected run to remove the dead entries");

        const ToolResult restored = RunTool({"restore", "--backups", backups}, HeapChecks::On);
        REQUIRE_EXIT(restored, 0);
        const ListsSnapshot after = ReadRealLists();
        // Reports counts instead of values, which can be a megabyte each.
        CHECK_MESSAGE(after == before, "expected both lists back byte for byte; got "
                                           << after.files.values.size() << " + "
                                           << after.folders.values.size() << " values, expected "
                                           << before.files.values.size() << " + "
                                           << before.folders.values.size());
    }
}

// Registry value names ignore case, so writing "file1" sets the data of the live "File1" and
// leaves its stored name alone. The test expects the new texts under the old names.
TEST_CASE("a restore of 3,000 values per list, named in another case than the live ones, reads back") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    constexpr int kCount = 3000;
    std::vector<zvk::ZNamedValue> live, backup;
    for (int position = 1; position <= kCount; ++position) {
        const std::wstring number = std::to_wstring(position);
        live.push_back(Text(L"File" + number, L"C:\\live-" + number + L".txt"));
        // Same number, other case and other text, so each value has to be matched with its live
        // partner and also has to change.
        backup.push_back(Text(L"file" + number, L"C:\\saved-" + number + L".txt"));
    }
    SetList(kRecentFileListKeyW, live);
    SetList(kRecentFolderListKeyW, live);
    const ListsSnapshot savedLists{KeySnapshot{true, backup}, KeySnapshot{true, backup}};
    const std::string file = folder.Join("lower-case.reg");
    WriteBytes(file, FormatBackupFile(savedLists));

    // --force is needed because the test wrote this backup itself, without the record that a plain
    // restore asks for.
    const ToolResult restored =
        RunTool({"restore", "--force", "--backups", folder.Join("backups"), file}, HeapChecks::On);
    REQUIRE_EXIT(restored, 0);
    // 3,000 values in each of two lists, one change each. Treating "file1" and "File1" as two
    // values would give a removal and an addition, and so a higher count.
    CHECK(restored.out.find("Both lists now match the backup (6000 changes).") != std::string::npos);
    const ListsSnapshot after = ReadRealLists();
    // Holds together with the check below only because comparing snapshots ignores the case of
    // names: the backup says "file3000", the registry "File3000".
    CHECK_MESSAGE(after == savedLists, "expected the backup's texts in both lists");
    CHECK_MESSAGE((after.files.values.size() == kCount && after.files.values.back().name == L"File3000"),
                  "expected the stored names kept");
}

TEST_CASE("lists too large to save are refused before any change: by run, and by restore --force") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.MakeFolder("backups");
    // One 3 MiB binary value: its hex takes six bytes of UTF-16 per byte, past the 16 MiB a restore reads.
    const std::string blob(3 << 20, '\x5A');
    // File1 names a missing file, so run has something to remove and gets as far as saving the
    // lists.
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone.txt"), Raw(L"Blob", REG_BINARY, blob)});
    const ListsSnapshot now = ReadRealLists();
    // A small backup of other lists, without a record: only --force restores it.
    const std::string backup = folder.Join("small.reg");
    const ListsSnapshot small{KeySnapshot{true, {Text(L"File1", L"C:\\small.txt")}}, KeySnapshot{}};
    WriteBytes(backup, FormatBackupFile(small));
    struct Case {
        std::vector<std::string> arguments;
        const char* kind;  ///< the backup it would have written
    };
    const std::vector<Case> cases = {
        {{"run", "--backups", backups}, "recent-lists"},
        {{"restore", "--force", "--backups", backups, backup}, "before-restore"},
    };
    for (const Case& c : cases) {
        INFO(c.arguments[0]);
        const ToolResult result = RunTool(c.arguments);
        CHECK_EXIT(result, 1);
        // The size that follows in the message is left out here, so the check does not hang on the
        // exact length of the backup's text.
        CHECK_MESSAGE(
            result.err.find("the lists are too large to save: their backup would take ") != std::string::npos,
            "got " << result.err);
        CHECK_MESSAGE(
            result.err.find("so it could not be restored; nothing was changed") != std::string::npos,
            "got " << result.err);
        // An undo line would point to a backup, and none was written.
        CHECK_MESSAGE(result.out.find("To undo") == std::string::npos, "expected no undo line, got\n"
                                                                           << result.out);
        CHECK_MESSAGE(ReadRealLists() == now, "expected the lists untouched");
        // Looks for a backup of the kind this command makes, so one written before the refusal
        // would show.
        CHECK_MESSAGE(BackupFiles(backups, c.kind).empty(), "expected no backup written");
    }
}

// Data is cut after 200 characters and names after 80. The number reported is the rest: 100,000 -
// 200 = 99,800 and 3,000 - 80 = 2,920.
TEST_CASE("a change table cuts very long data and names, saying how much it left out") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::wstring longName(3000, L'n');
    SetList(kRecentFileListKeyW, {Text(L"File1", std::wstring(100000, L'd')), Text(longName, L"short")});
    const ListsSnapshot now = ReadRealLists();
    const std::string backup = folder.Join("empty.reg");
    // A backup of empty lists makes restore plan to remove both values, which puts the long data
    // and the long name into its table.
    WriteBytes(backup, FormatBackupFile(ListsSnapshot{}));
    // Without a record the restore refuses after showing its table, and changes nothing.
    const ToolResult result = RunTool({"restore", "--backups", folder.Join("backups"), backup});
    CHECK_EXIT(result, 3);
    // The space in front and the dots behind pin the run of d's to exactly 200.
    const std::string data = " " + std::string(200, 'd') + "... (99800 more characters)\n";
    CHECK_MESSAGE(result.out.find(data) != std::string::npos, "expected the line to end\n"
                                                                  << data << "got\n"
                                                                  << result.out);
    CHECK_MESSAGE(result.out.find(std::string(201, 'd')) == std::string::npos, "expected the data cut");
    const std::string name = "  remove    " + std::string(80, 'n') + "... (2920 more characters)  short\n";
    CHECK_MESSAGE(result.out.find(name) != std::string::npos, "expected the line\n"
                                                                  << name << "got\n"
                                                                  << result.out);
    CHECK_MESSAGE(ReadRealLists() == now, "expected the lists untouched");
}

// Text counts in characters and binary data in bytes: 100,000 - 200 leaves 99,800 characters,
// 1,000 - 200 leaves 800 bytes.
TEST_CASE("list cuts very long data as the change tables do, in characters or, for bytes, in bytes") {
    SavedRecentLists saved;
    SetList(kRecentFileListKeyW,
            {Text(L"File1", std::wstring(100000, L'd')), Raw(L"File2", REG_BINARY, std::string(1000, 'b'))});
    const ToolResult result = RunTool({"list"});
    CHECK_EXIT(result, 0);
    for (const std::string& cell : {std::string(200, 'd') + "... (99800 more characters)\n",
                                    std::string(200, 'b') + "... (800 more bytes)\n"}) {
        CHECK_MESSAGE(result.out.find(cell) != std::string::npos, "expected a line to end\n"
                                                                      << cell << "got\n"
                                                                      << result.out);
    }
    // Two cut cells take under 500 bytes, which leaves room for the rest of the report. Uncut, the
    // first value alone would take 100,000.
    CHECK_MESSAGE(result.out.size() < 2000, "expected a short report, got " << result.out.size() << " bytes");
}
