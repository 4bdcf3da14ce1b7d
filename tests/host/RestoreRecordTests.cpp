// restore checks the record of how the backup's command left the lists:
// without an intact one it refuses, saying why; --force restores anyway.
// Every line either prints is true of what happened: a refusal reads as one
// from its first line, and a forced restore never says nothing was changed.

#include "backups/BackupStore.h"
#include "RecentListKeys.h"
#include "lists/CurrentUserRoot.h"
#include "RecentListsFixture.h"
#include "backups/RegFile.h"
#include "TempFolder.h"
#include "text/TextConversion.h"
#include "ToolProcess.h"

#include <windows.h>

#include <doctest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

/// A list's heading in the tool's tables.
std::string Heading(std::size_t list) {
    std::string title = kRecentLists[list].title;
    // Shifts one lower-case ASCII letter to its capital, 'r' to 'R', so each title must begin with
    // a lower-case letter; any other first character would come out wrong.
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return title + "  (" + Utf8(kCurrentUserRoot) + "\\" + Utf8(kRecentLists[list].key) + ")";
}

// Splits at '\n' and drops it. Empty lines are kept, but a final newline adds none: "a\n\nb\n"
// gives "a", "" and "b". Text after the last newline counts as a line too.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Numbers from 1, so that the expected and the printed lines can be matched up by number when the
// comparison fails.
std::string Numbered(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += std::to_string(i + 1) + ": " + lines[i] + "\n";
    return text;
}

}  // namespace

TEST_CASE("restore without an intact record refuses, saying why, and --force restores without it") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const ListsSnapshot backupLists = Lists({Text(L"File1", L"C:\\saved.txt")}, {});
    // `record` also picks how the record is made: null leaves none, "other" has WriteRecord make a
    // well-formed one of different lists, and anything else is written as raw bytes.
    struct Case {
        const char* what;
        const char* record;  // null: none
        const char* said;
    };
    // The damaged literal is in two pieces because a hex escape takes in all the hex digits after
    // it: "\xFEd" would be read as one escape.
    const std::vector<Case> cases = {
        {"no record", nullptr, "there is no record beside the backup of how its command left the lists"},
        {"a damaged record",
         "\xFF\xFE"
         "d\0a\0m\0a\0g\0e\0d\0",
         "the record of how the backup's command left the lists is damaged"},
        {"a record of other lists", "other", "the lists changed since the backup's command left them"},
    };
    // Each round sets the lists and the backup afresh, since the forced restore at its end leaves
    // the lists equal to the backup, with nothing left to refuse.
    for (const Case& c : cases) {
        INFO(c.what);
        SetLists(Lists({Text(L"File1", L"C:\\now.txt")}, {}));
        const ListsSnapshot now = ReadRealLists();
        const std::string backup = folder.Join("backup.reg");
        WriteBytes(backup, FormatBackupFile(backupLists));
        // The backup has the same path in each round, so a record from the round before has to go
        // first. There may be none, so the result is ignored.
        DeleteFileW(RecordPathOf(AnsiToWide(backup)).c_str());
        const std::string record = WideToAnsi(RecordPathOf(AnsiToWide(backup)));
        if (c.record && std::string(c.record) == "other") {
            // This record reads well but tells of left.txt while the lists hold now.txt, so only
            // the comparison can cause the refusal.
            WriteRecord(AnsiToWide(backup), Lists({Text(L"File1", L"C:\\left.txt")}, {}));
        } else if (c.record) {
            // The length is given because the bytes contain nulls: 2 for the byte-order mark and 7
            // letters of 2 bytes make 16. Without it the string would end after the first "d".
            WriteBytes(record, std::string(c.record, 16));
        }

        const ToolResult refused = RunTool({"restore", "--backups", folder.Join("backups"), backup});
        CHECK_EXIT(refused, 3);
        CHECK_MESSAGE(refused.err.find(c.said) != std::string::npos, "got " << refused.err);
        CHECK(refused.err.find("nothing was changed") != std::string::npos);
        CHECK(ReadRealLists() == now);
        // The refusal first, then the plan as a plan: nothing reads as done.
        const std::string refusal = "Not restored from " + AnsiAsUtf8(backup) + ": " + c.said;
        CHECK_MESSAGE(refused.out.starts_with(refusal), "expected the output to begin\n"
                                                            << refusal << "\ngot\n"
                                                            << refused.out);
        CHECK_MESSAGE(
            refused.out.find("\nWhat restoring would change:\n") != std::string::npos, "got\n"
                                                                                           << refused.out);
        // The search is case-sensitive: the plan's "What restoring would change" may stand, while
        // "Restoring", which opens a forced restore's report, may not.
        CHECK_MESSAGE(refused.out.find("Restoring") == std::string::npos, "got\n" << refused.out);

        const ToolResult forced =
            RunTool({"restore", "--force", "--backups", folder.Join("backups"), backup});
        CHECK_EXIT(forced, 0);
        CHECK(ReadRealLists() == backupLists);
    }
}

TEST_CASE("a forced restore over a damaged record says what it did, line by line, and its undo restores") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.Join("backups");
    const ListsSnapshot backupLists = Lists({Text(L"File1", L"C:\\saved.txt")}, {});
    SetLists(Lists({Text(L"File1", L"C:\\now.txt")}, {}));
    const ListsSnapshot now = ReadRealLists();
    const std::string backup = folder.Join("backup.reg");
    WriteBytes(backup, FormatBackupFile(backupLists));
    const std::string record = WideToAnsi(RecordPathOf(AnsiToWide(backup)));
    // Cut short inside its first line.
    WriteBytes(record, std::string("\xFF\xFE"
                                   "d\0a\0m\0a\0g\0e\0d\0",
                                   16));

    const ToolResult forced = RunTool({"restore", "--force", "--backups", backups, backup});
    CHECK_EXIT(forced, 0);
    CHECK_MESSAGE(forced.err.empty(), "got\n" << forced.err);
    CHECK_MESSAGE(ReadRealLists() == backupLists, "expected the backup's lists");
    const std::vector<std::string> previous = BackupFiles(backups, kRestoreBackupKind);
    REQUIRE_MESSAGE(previous.size() == 1, "expected one before-restore backup, got " << previous.size());
    const std::string before = AnsiAsUtf8(previous[0]);
    // The whole output is compared, so a line too many, missing or out of order fails too. Only
    // File1 differs between the lists and the backup, hence "1 change" and an unchanged second
    // list.
    const std::vector<std::string> expected = {
        "Restoring anyway, as --force asks, though the record of how the backup's command left the lists is "
        "damaged, so whether they changed since cannot be told: " +
            AnsiAsUtf8(record) + " is not an intact Lumvane record: line 1: the file ends inside a line.",
        "",
        "Restoring both lists from " + AnsiAsUtf8(backup),
        "",
        Heading(0),
        "  change    File1   C:\\saved.txt  (before: C:\\now.txt)",
        "",
        Heading(1),
        "  (unchanged)",
        "",
        "Both lists now match the backup (1 change).",
        "The lists as they were just before: " + before,
        "To undo:",
        "  lumvane-host restore \"" + before + "\"",
    };
    const std::vector<std::string> got = LinesOf(forced.out);
    CHECK_MESSAGE(got == expected, "expected\n" << Numbered(expected) << "got\n" << Numbered(got));

    // The undo line it printed puts the lists back as they were.
    const ToolResult undone = RunTool({"restore", "--backups", backups, previous[0]});
    // No --force is needed here: the lists still stand as the forced restore left them, which its
    // own backup's record must confirm.
    CHECK_EXIT(undone, 0);
    CHECK_MESSAGE(ReadRealLists() == now, "expected the lists as they were before the forced restore");
}
