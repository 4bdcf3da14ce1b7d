// Value names match as the registry matches them, without regard to case:
// restore, its read-back, the record and the backup format agree.

#include "backups/BackupStore.h"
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

// The spelling is compared through these strings because equality of snapshots ignores the case of
// names and would not notice a change.
std::vector<std::wstring> StoredNames(const KeySnapshot& key) {
    std::vector<std::wstring> names;
    for (const zvk::ZNamedValue& value : key.values) names.push_back(value.name);
    return names;
}

// Quotes keep an empty name visible in a failure message; no names give an empty text.
std::string Describe(const std::vector<std::wstring>& names) {
    std::string text;
    for (const std::wstring& name : names) text += "\"" + Utf8(name) + "\" ";
    return text;
}

}  // namespace

TEST_CASE("value names match without regard to case: restore, its read-back and the record agree") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    struct Case {
        const char* what;
        ListsSnapshot live;
        ListsSnapshot backup;
        std::vector<std::wstring> storedFiles;    // names the file list then holds, as stored
        std::vector<std::wstring> storedFolders;  // and the folder list
    };
    const std::vector<Case> cases = {
        {"backup lower case over the live name, file list",
         Lists({Text(L"File1", L"C:\\now.txt")}, {Text(L"File1", L"C:\\dir")}),
         Lists({Text(L"file1", L"C:\\saved.txt")}, {Text(L"File1", L"C:\\dir")}),
         {L"File1"},
         {L"File1"}},
        {"backup capitals over a lower-case live name, folder list",
         Lists({Text(L"File1", L"C:\\a.txt")}, {Text(L"file1", L"C:\\now"), Text(L"maxcount", L"x")}),
         Lists({Text(L"File1", L"C:\\a.txt")}, {Text(L"FILE1", L"C:\\saved"), Text(L"MaxCount", L"y")}),
         {L"File1"},
         {L"file1", L"maxcount"}},
        {"names differing only in case and nothing else: already as saved",
         Lists({Text(L"FILE1", L"C:\\same.txt")}, {Text(L"File1", L"C:\\same")}),
         Lists({Text(L"file1", L"C:\\same.txt")}, {Text(L"fIlE1", L"C:\\same")}),
         {L"FILE1"},
         {L"File1"}},
    };
    // SetLists comes first in each round because a restore changes the lists, and the next case
    // needs its own names and data in place.
    for (const Case& c : cases) {
        INFO(c.what);
        SetLists(c.live);
        const std::string backup = folder.Join("case.reg");
        WriteBytes(backup, FormatBackupFile(c.backup));
        // The record names the live values in the other case: still the same lists.
        ListsSnapshot record = ReadRealLists();
        // The lower-casing works in place and keeps the length. For the third case the record says
        // "file1" where the registry holds "FILE1".
        for (KeySnapshot* key : {&record.files, &record.folders}) {
            for (zvk::ZNamedValue& value : key->values)
                CharLowerBuffW(value.name.data(), static_cast<DWORD>(value.name.size()));
        }
        WriteRecord(AnsiToWide(backup), record);

        // Without --force the record has to agree with the live lists, so a comparison of names
        // that minded case would end in a refusal here.
        const ToolResult restored = RunTool({"restore", "--backups", folder.Join("backups"), backup});
        CHECK_EXIT(restored, 0);
        const ListsSnapshot after = ReadRealLists();
        CHECK_MESSAGE(after == c.backup, "expected the backup's values");
        // The registry keeps a value's first spelling when it is written over. The first case thus
        // ends with "File1" holding the data saved under "file1"; keys made anew would show the
        // backup's spelling.
        CHECK_MESSAGE(StoredNames(after.files) == c.storedFiles,
                      "got " << Describe(StoredNames(after.files)));
        CHECK_MESSAGE(StoredNames(after.folders) == c.storedFolders,
                      "got " << Describe(StoredNames(after.folders)));
        // True just for the third case, whose data is the same on both sides; the tool must then
        // report that it changed nothing.
        const bool alreadyThere = c.live == c.backup;
        const char* said = alreadyThere ? "Both lists already match the backup; nothing was changed."
                                        : "Both lists now match the backup";
        CHECK_MESSAGE(restored.out.find(said) != std::string::npos, "expected \"" << said << "\", got\n"
                                                                                  << restored.out);
        // Takes away what the restore may have saved, so no case sees the backups of another.
        testing::RemoveTree(folder.Join("backups"));
    }
}

TEST_CASE("a backup naming one value twice, in any case, is refused with its line in both lists") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    SetLists(Lists({Text(L"File1", L"C:\\live.txt")}, {}));
    // One snapshot serves both cases, as neither refused restore may change the lists.
    const ListsSnapshot live = ReadRealLists();
    struct Case {
        const char* what;
        ListsSnapshot backup;
        const char* message;
    };
    // The expected line and spelling are those of the entry listed second: "file1" for the file
    // list, "OTHER" for the folder list.
    const std::vector<Case> cases = {
        {"file list", Lists({Text(L"File1", L"C:\\a"), Text(L"file1", L"C:\\b")}, {}),
         "line 7: the value \"file1\" appears twice"},
        {"folder list", Lists({}, {Text(L"Other", L"a"), Text(L"OTHER", L"b")}),
         "line 9: the value \"OTHER\" appears twice"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        const std::string backup = folder.Join("twice.reg");
        WriteBytes(backup, FormatBackupFile(c.backup));
        // This backup has no record, and --force keeps that from being the reason for refusal,
        // which leaves the doubled name.
        const ToolResult result =
            RunTool({"restore", "--force", "--backups", folder.Join("backups"), backup});
        CHECK_EXIT(result, 1);
        CHECK_MESSAGE(result.err.find(c.message) != std::string::npos, "expected " << c.message << ", got\n"
                                                                                   << result.err);
        // The tool's word is checked here and the registry itself right after, so a true message
        // and an untouched list are both needed.
        CHECK(result.err.find("nothing was changed") != std::string::npos);
        CHECK_MESSAGE(ReadRealLists() == live, "expected the lists untouched");
    }
}
