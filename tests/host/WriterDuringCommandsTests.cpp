// Another program writing to the lists in a loop while list, run and
// restore work: every read they take is of one moment, every exit 4 names
// what differs, and no value of the other program's goes but those a
// restore read and saved in its before-restore file.

#include "backups/BackupStore.h"
#include "backups/FileBytes.h"
#include "RecentListKeys.h"
#include "RecentListsFixture.h"
#include "backups/RegFile.h"
#include "TempFolder.h"
#include "text/TextConversion.h"
#include "ToolProcess.h"
#include "WriterLoop.h"

#include <windows.h>

#include <doctest.h>

#include <set>
#include <string>
#include <vector>

using namespace hosttest;

TEST_CASE("a program writing during list, run and restore: whole reads, named differences, its values kept") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.Join("backups");
    SetList(kRecentFileListKeyW, {Text(L"File1", AnsiToWide(folder.MakeFile("kept.txt"))),
                                  Text(L"File2", AnsiToWide(folder.Join("gone.txt")))});
    SetList(kRecentFolderListKeyW, {Text(L"File1", AnsiToWide(folder.Join("")))});

    struct Step {
        std::vector<std::string> arguments;
        std::set<unsigned long> exits;  ///< 1: another program is writing, or no backup to restore yet
    };
    const std::vector<std::string> restore = {"restore", "--force", "--backups", backups};
    const std::vector<Step> steps = {
        {{"list"}, {0, 1, 5}}, {{"run", "--backups", backups}, {0, 1, 4}}, {restore, {0, 1, 4}},
        {{"list"}, {0, 1, 5}}, {{"run", "--backups", backups}, {0, 1, 4}}, {restore, {0, 1, 4}},
        {restore, {0, 1, 4}},
    };
    std::vector<std::wstring> gone;
    std::string exits;
    {
        WriterLoop writer;
        while (writer.Written() < 4) Sleep(1);
        for (const Step& step : steps) {
            INFO(step.arguments[0]);
            const ToolResult result = RunTool(step.arguments);
            const std::string shown = result.out + result.err;
            exits += " " + step.arguments[0] + " " + std::to_string(result.exitCode);
            CHECK_MESSAGE(step.exits.count(result.exitCode), "exit " << result.exitCode << "\n" << shown);
            // A read that took a name twice makes a backup the reader refuses.
            CHECK_MESSAGE(shown.find("did not read back") == std::string::npos, shown);
            CHECK_MESSAGE(shown.find("appears twice") == std::string::npos, shown);
            if (result.exitCode == 4 || result.exitCode == 5) {
                CHECK_MESSAGE((result.err.find("\"Writer-") != std::string::npos ||
                               result.err.find("\"File") != std::string::npos),
                              "expected the difference named, got\n"
                                  << result.err);
                CHECK_MESSAGE(result.err.find(": ;") == std::string::npos, result.err);
                CHECK_MESSAGE(result.err.find("them: )") == std::string::npos, result.err);
            }
        }
        gone = writer.Stop();
        MESSAGE("exits:" << exits << "; the other program wrote " << writer.Written() << " values");
    }
    // The only values of the writer's to go are those a restore read, and saved before it wrote.
    std::set<std::wstring> savedByRestores;
    for (const std::string& file : BackupFiles(backups, kRestoreBackupKind)) {
        const ListsSnapshot lists = ParseBackupFile(ReadWholeFile(AnsiToWide(file), kMaxBackupFileSize));
        for (const zvk::ZNamedValue& value : lists.files.values) savedByRestores.insert(value.name);
    }
    for (const std::wstring& name : gone) {
        CHECK_MESSAGE(savedByRestores.count(name),
                      "the other program's " << Utf8(name) << " was removed, though no restore read it");
    }
}
