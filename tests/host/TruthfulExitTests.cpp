// Every way out of run and restore tells the truth about the lists, value
// names match as the registry matches them, a failed restore leaves no key
// behind, pruning touches only the tool's own files, and outside text is
// shown escaped. Each case checks the registry against what the tool said.

#include "BackupStore.h"
#include "FileBytes.h"
#include "HostError.h"
#include "ImportPatch.h"
#include "RecentLists.h"
#include "RecentListsFixture.h"
#include "RegFile.h"
#include "RegistrySnapshot.h"
#include "RegistryWriter.h"
#include "ScratchRegistry.h"
#include "TempFolder.h"
#include "TextConversion.h"
#include "ToolProcess.h"

#include <windows.h>
#include <sddl.h>

#include <doctest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

/// Sets an environment variable the child inherits, and removes it again.
class ChildVariable {
public:
    // The name pointer is kept, not copied, so it must outlive the object; the callers pass string
    // literals. A child takes its environment when it starts, so the object has to be in scope
    // while RunTool is called.
    ChildVariable(const wchar_t* name, const std::wstring& value) : _name(name) {
        REQUIRE(SetEnvironmentVariableW(name, value.c_str()));
    }
    // A null value deletes the variable instead of leaving it empty, so a child started after the
    // scope ends does not find it set.
    ~ChildVariable() { SetEnvironmentVariableW(_name, nullptr); }
    // A copy's destructor would delete the variable while the first object still needs it.
    ChildVariable(const ChildVariable&) = delete;
    ChildVariable& operator=(const ChildVariable&) = delete;

private:
    const wchar_t* _name;
};

// CREATE_ALWAYS replaces a file of the same name, which lets loops write one path again in each
// round. A file that cannot be created or is cut short ends the test case, as nothing after it
// would mean much.
void WriteBytes(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE_MESSAGE(file != INVALID_HANDLE_VALUE, "creating " << path << ": error " << GetLastError());
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Closed before the size is checked: a failed REQUIRE leaves the function, and the handle was
    // opened with no sharing, so a leaked one would keep the file locked.
    CloseHandle(file);
    // The result of WriteFile shows up here, as a failed or short write leaves fewer bytes counted
    // than were asked for.
    REQUIRE(written == bytes.size());
}

// Both keys are marked present even when a list is empty, so Lists({}, {}) means two empty keys,
// while ListsSnapshot{} stands for absent ones. Sorting makes the order in which a case spells out
// its values irrelevant.
ListsSnapshot Lists(std::vector<zvk::ZNamedValue> files, std::vector<zvk::ZNamedValue> folders) {
    ListsSnapshot lists{KeySnapshot{true, std::move(files)}, KeySnapshot{true, std::move(folders)}};
    SortValues(lists.files);
    SortValues(lists.folders);
    return lists;
}

/// Both lists as given, names spelled so: the keys are made afresh, as the
/// registry keeps a value's first spelling.
void SetLists(const ListsSnapshot& lists) {
    // Without this first write the spelling of the previous case would survive. The second case of
    // the name test leaves "file1" in the folder list; the third sets "File1" and expects to find
    // it so, but writing over the old value would change its data and keep "file1".
    WriteLists(CurrentUser(), ListsSnapshot{}, KeyLifetime::Persistent);
    WriteLists(CurrentUser(), lists, KeyLifetime::Persistent);
}

/// The names of a key's values exactly as stored.
std::vector<std::wstring> StoredNames(const KeySnapshot& key) {
    // Comparing two snapshots ignores the case of names, so a test that cares about spelling
    // compares these strings instead.
    std::vector<std::wstring> names;
    for (const zvk::ZNamedValue& value : key.values) names.push_back(value.name);
    return names;
}

// Puts the names in quotes for a failure message, so that {file1, maxcount} reads "file1"
// "maxcount" and an empty name is still visible. No names give an empty text.
std::string Describe(const std::vector<std::wstring>& names) {
    std::string text;
    for (const std::wstring& name : names) text += "\"" + Utf8(name) + "\" ";
    return text;
}

// The bytes are taken as unsigned, since the parts of a UTF-8 character from 0x80 up would be
// negative as plain char and count as below 0x20. Line feeds are let through as ordinary line
// ends; a carriage return, a bell (0x07) or an escape (0x1b) is reported.
bool HasControlBytes(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 && c != '\n') return true;
    }
    return false;
}

}  // namespace

// Each case sets the live lists, writes a backup and a matching record by hand, and lets the tool
// restore. The data must then be the backup's and the spelling still the live one, which shows
// that values are written over and the keys not made anew.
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
    for (const Case& c : cases) {
        INFO(c.what);
        SetLists(c.live);
        const std::string backup = folder.Join("case.reg");
        WriteBytes(backup, FormatBackupFile(c.backup));
        // The record names the live values in the other case: still the same lists.
        ListsSnapshot record = ReadRealLists();
        // Lower-cases the names in place; the length stays the same, so the strings need no
        // resizing. In the first case the record then says "file1" where the registry holds
        // "File1".
        for (KeySnapshot* key : {&record.files, &record.folders}) {
            for (zvk::ZNamedValue& value : key->values)
                CharLowerBuffW(value.name.data(), static_cast<DWORD>(value.name.size()));
        }
        // The restore below runs without --force, so it depends on this record agreeing with the
        // live lists. A comparison that minded case would take the lists for changed since the
        // backup and refuse.
        WriteRecord(AnsiToWide(backup), record);

        const ToolResult restored = RunTool({"restore", "--backups", folder.Join("backups"), backup});
        CHECK_MESSAGE(restored.exitCode == 0, "expected exit 0, got " << restored.exitCode << "\n"
                                                                      << restored.err);
        const ListsSnapshot after = ReadRealLists();
        // Equality ignores the case of names: in the first case "File1" read back with
        // C:\saved.txt equals the backup's "file1" with the same data.
        CHECK_MESSAGE(after == c.backup, "expected the backup's values");
        CHECK_MESSAGE(StoredNames(after.files) == c.storedFiles,
                      "got " << Describe(StoredNames(after.files)));
        CHECK_MESSAGE(StoredNames(after.folders) == c.storedFolders,
                      "got " << Describe(StoredNames(after.folders)));
        // True for the third case alone, where the data agrees and the names differ just in case.
        // The first two differ in data, such as C:\now.txt against C:\saved.txt.
        const bool alreadyThere = c.live == c.backup;
        const char* said = alreadyThere ? "Both lists already match the backup; nothing was changed."
                                        : "Both lists now match the backup";
        CHECK_MESSAGE(restored.out.find(said) != std::string::npos, "expected \"" << said << "\", got\n"
                                                                                  << restored.out);
        // Clears what this restore may have saved, so that the next case starts without older
        // backups.
        testing::RemoveTree(folder.Join("backups"));
    }
}

TEST_CASE("a backup naming one value twice, in any case, is refused with its line in both lists") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    SetLists(Lists({Text(L"File1", L"C:\\live.txt")}, {}));
    // Taken once, before the loop, because a refused restore must leave the registry alone and the
    // same snapshot has to hold after both cases.
    const ListsSnapshot live = ReadRealLists();
    struct Case {
        const char* what;
        ListsSnapshot backup;
        const char* message;
    };
    // The expected text quotes the spelling that is listed second, "file1" and not "File1", and
    // gives that value's line, so the user is led to the repeat and not to the first entry.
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
        // No record was written beside this backup. With --force that is no ground for refusal, so
        // exit 1 has to come from the doubled name.
        const ToolResult result =
            RunTool({"restore", "--force", "--backups", folder.Join("backups"), backup});
        CHECK_MESSAGE(result.exitCode == 1, "expected exit 1, got " << result.exitCode);
        CHECK_MESSAGE(result.err.find(c.message) != std::string::npos, "expected " << c.message << ", got\n"
                                                                                   << result.err);
        CHECK(result.err.find("nothing was changed") != std::string::npos);
        CHECK_MESSAGE(ReadRealLists() == live, "expected the lists untouched");
    }
}

TEST_CASE("run tells the truth when something fails after the lists were cleaned") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string meddling = testing::ProgramFolder() + "\\host_meddling_plugin.dll";
    // Its command gets past the preview's redirection and removes the real File1.
    const std::string escaping = testing::ProgramFolder() + "\\host_escaping_plugin.dll";
    // Exit 4 stands for lists that were changed before something failed. A case that is undoable
    // leaves one backup behind, which the end of the loop restores from; for "file-for-folder"
    // there is none to restore, and the loop stops short of that part.
    struct Case {
        const char* meddle;  // for the meddling module; null: the escaping one
        unsigned long exitCode;
        std::vector<const char*> said;  // on stdout or stderr
        bool undoable;
    };
    const std::vector<Case> cases = {
        {"block-record",
         4,
         {"the recent lists were changed, then the record of how the command left them could not be written",
          "lumvane-host restore --force \""},
         true},
        {"remove-folder",
         0,
         {"was gone when the command had run; it was written again.", "To undo:\n"},
         true},
        {"file-for-folder",
         4,
         {"the recent lists were changed, but the backup ", "writing it again failed",
          "this tool cannot undo the change"},
         false},
        {nullptr,
         4,
         {"the real recent lists changed while the preview ran", "the command was not run",
          "lumvane-host restore --force \""},
         true},
    };
    for (const Case& c : cases) {
        // The inner parentheses are needed because INFO streams its argument with <<, which binds
        // tighter than the conditional operator.
        INFO((c.meddle ? c.meddle : "a module reaching the real lists in the preview"));
        const std::string backups = folder.Join("backups");
        // The case that is not undoable skips the removal at the end of the loop, so each round
        // clears the folder before it starts.
        testing::RemoveTree(backups);
        // Two entries, so that the check after the run can tell the command's removal of File1
        // from a list that was emptied altogether.
        SetLists(Lists({Text(L"File1", L"C:\\one.txt"), Text(L"File2", L"C:\\two.txt")}, {}));
        const ListsSnapshot before = ReadRealLists();
        ToolResult ran;
        {
            // The module is told what to do as action and folder with a colon between, such as
            // "block-record:" followed by the backup folder. A path may hold a colon of its own,
            // so the first one is the divider. The inner scope takes the variable away before the
            // restore further down starts another child.
            const ChildVariable meddle(L"LUMVANE_TEST_MEDDLE",
                                       AnsiToWide(std::string(c.meddle ? c.meddle : "none") + ":" + backups));
            ran = RunTool({"--plugin", c.meddle ? meddling : escaping, "run", "--backups", backups});
        }
        CHECK_MESSAGE(ran.exitCode == c.exitCode, "expected exit " << c.exitCode << ", got " << ran.exitCode
                                                                   << "\n"
                                                                   << ran.out << ran.err);
        // Both streams are searched together: a successful run and a failed one need not speak on
        // the same one, and what counts here is that the user is told.
        for (const char* text : c.said) {
            CHECK_MESSAGE((ran.out + ran.err).find(text) != std::string::npos, "expected \""
                                                                                   << text << "\", got\n"
                                                                                   << ran.out << ran.err);
        }
        // Exit 4 and the words "nothing was changed" contradict each other, so the second must not
        // appear anywhere beside the first.
        if (c.exitCode == 4) {
            CHECK_MESSAGE((ran.out + ran.err).find("nothing was changed") == std::string::npos,
                          "expected no word of nothing changed, got\n"
                              << ran.out << ran.err);
        }
        // What it said was changed was changed: File1 is gone.
        const ListsSnapshot after = ReadRealLists();
        // The extra parentheses make this one value for doctest, which does not take apart an
        // expression joined with &&.
        CHECK_MESSAGE((!after.files.Find(L"File1") && after.files.Find(L"File2")),
                      "expected the command's change in the registry");
        if (!c.undoable) continue;
        const std::vector<std::string> made = BackupFiles(backups, kRunBackupKind);
        // Required and not just checked, because made[0] is used right after; with no backup there
        // would be no element to read.
        REQUIRE_MESSAGE(made.size() == 1, "expected one backup, got " << made.size());
        CHECK_MESSAGE((ran.out + ran.err).find(AnsiAsUtf8(made[0])) != std::string::npos,
                      "expected the backup named");
        // The undo line it printed works.
        const ToolResult undone = RunTool({"restore", "--force", "--backups", backups, made[0]});
        CHECK_MESSAGE(undone.exitCode == 0, "expected the undo to work, got " << undone.exitCode << "\n"
                                                                              << undone.err);
        CHECK_MESSAGE(ReadRealLists() == before, "expected the lists as they were");
        testing::RemoveTree(backups);
    }
}

namespace {

/// The real RegSetValueExW, not this program's patched import of it.
LSTATUS RealSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    const auto real = reinterpret_cast<decltype(&RegSetValueExW)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegSetValueExW")));
    return real(key, name, reserved, type, data, size);
}

/// RegSetValueExW as the restore calls it, failing for a value named "Fail".
LSTATUS WINAPI FailingSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                               DWORD size) {
    // A null name means the key's default value and must not reach the wstring constructor. Just
    // the one value is refused, so the writes that put the old lists back still succeed.
    if (name && std::wstring(name) == L"Fail") return ERROR_ACCESS_DENIED;
    return RealSetValue(key, name, reserved, type, data, size);
}

/// Whether the disk FillingSetValue writes to is full by now.
bool& DiskFull() {
    static bool full = false;
    return full;
}

/// RegSetValueExW on a disk that fills up at the value named "Fail": that
/// write and every one after it fail.
LSTATUS WINAPI FillingSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                               DWORD size) {
    // The flag is set before it is tested, so the write of "Fail" is itself the first to fail.
    // Values written earlier got through, and the attempt to put them back no longer does.
    if (name && std::wstring(name) == L"Fail") DiskFull() = true;
    if (DiskFull()) return ERROR_DISK_FULL;
    return RealSetValue(key, name, reserved, type, data, size);
}

bool KeyExists(const wchar_t* path) {
    return testing::KeyExists(HKEY_CURRENT_USER, WideToAnsi(path));
}

}  // namespace

// ReplaceLists is called in this process instead of through the tool, because the import patch
// reaches this program's own module and would not affect a child.
TEST_CASE("a restore that fails on its second key leaves the registry as it was, keys included") {
    SavedRecentLists saved;
    const std::wstring editor = L"Software\\EmSoft\\EmEditor v3";
    const std::wstring maker = L"Software\\EmSoft";
    struct Case {
        const char* what;
        bool parentsPresent;
        ListsSnapshot now;
    };
    const ListsSnapshot absent{};
    const std::vector<Case> cases = {
        {"the editor's and the maker's keys absent", false, absent},
        {"the parents present, both lists absent", true, absent},
        {"the file list present", true, Lists({Text(L"File1", L"C:\\now.txt")}, {})},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        // Removes both list keys, so that each round builds its starting state from nothing.
        WriteLists(CurrentUser(), ListsSnapshot{}, KeyLifetime::Persistent);
        if (!c.parentsPresent) {
            // Only when nothing else lives there: the prefix's other keys are not this test's.
            for (const auto& entry : testing::ReadStoredTree(HKEY_CURRENT_USER, "Software\\EmSoft")) {
                const std::string& name = entry.first;
                // An entry ending in "\<key>" stands for a key itself, anything else for a stored
                // value. One value is enough to end the test here, before a key is deleted.
                REQUIRE_MESSAGE(name.ends_with("\\<key>"),
                                "expected nothing but empty keys below "
                                "HKEY_CURRENT_USER\\Software\\EmSoft, got "
                                    << name);
            }
            // The inner key goes first, as the registry does not delete a key that still has
            // subkeys. The results are not looked at; the REQUIRE below catches a maker's key that
            // is still there, for example because it holds another subkey.
            zvk::ZRegistry::DeleteSubKey(HKEY_CURRENT_USER, editor.c_str());
            zvk::ZRegistry::DeleteSubKey(HKEY_CURRENT_USER, maker.c_str());
            REQUIRE_FALSE(KeyExists(maker.c_str()));
        } else {
            // Creating the editor's key also creates the maker's key above it, so both parents
            // exist with no values in them.
            WriteKey(CurrentUser(), editor.c_str(), KeySnapshot{true, {}}, KeyLifetime::Persistent);
        }
        if (c.now.files.present) SetList(kRecentFileListKeyW, c.now.files.values);
        // What is compared later is read from the registry and not taken from the case: Lists
        // marks the folder key present in the third case, though just the file list is written
        // there.
        const ListsSnapshot now = ReadRealLists();
        // The refused value sits in the folder list, which is written second. By then File1
        // already holds C:\saved.txt, so there is a change to take back.
        const ListsSnapshot wanted = Lists({Text(L"File1", L"C:\\saved.txt")}, {Text(L"Fail", L"C:\\x")});

        std::string message;
        {
            // The patch ends with this scope, so the checks and the next round's preparation write
            // through the real function again.
            const testing::ScopedImportPatch patch(GetModuleHandleW(nullptr), "ADVAPI32.dll",
                                                   "RegSetValueExW",
                                                   reinterpret_cast<void*>(&FailingSetValue));
            try {
                ReplaceLists(CurrentUser(), now, wanted);
            } catch (const ChangedThenFailed& error) {
                FAIL_CHECK("expected everything put back, got " << error.what());
            } catch (const HostFailure& error) {
                message = error.what();
            }
        }
        CHECK_MESSAGE(message.starts_with("restoring the recent folder list failed: cannot write \"Fail\""),
                      "got " << message);
        CHECK_MESSAGE(message.ends_with("nothing was changed"), "got " << message);
        CHECK_MESSAGE(ReadRealLists() == now, "expected both lists as they were");
        // Creating a list key brings missing parents into being too. In the first case these two
        // must have been removed again, in the others they were there before and must stay.
        CHECK_MESSAGE(KeyExists(maker.c_str()) == c.parentsPresent, "expected Software\\EmSoft as it was");
        CHECK_MESSAGE(KeyExists(editor.c_str()) == c.parentsPresent, "expected the editor's key as it was");
    }
}

// Each command prunes its own kind: run leaves its new backup and the oldest one, two in all, and
// --keep 1 removes one; restore does the same with the before-restore files. Had the look-alikes
// counted, the number would be higher, or the one dated 2999 would have taken the kept place.
TEST_CASE("pruning removes only the tool's own backups, each with its record; restore says what it pruned") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.MakeFolder("backups");
    // The length is given because the text is full of zero bytes, and without it the string would
    // end after "m". Eight characters of two bytes make 16, and the byte order mark in front makes
    // it a proper UTF-16 text that is no backup.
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
    // Written without a record, unlike the backup above, and still expected to be pruned by
    // restore as one of the tool's own.
    const std::string oldRestore = backups + "\\before-restore-20200102-000000.reg";
    WriteBytes(oldRestore, FormatBackupFile(someLists));

    SetLists(Lists({Text(L"File1", L"C:\\gone.txt")}, {}));
    const ListsSnapshot before = ReadRealLists();
    const ToolResult ran = RunTool({"run", "--keep", "1", "--backups", backups});
    REQUIRE_MESSAGE(ran.exitCode == 0, ran.err);
    CHECK_MESSAGE(
        ran.out.find("Removed 1 older backup; the newest 1 is kept") != std::string::npos, "got\n"
                                                                                               << ran.out);
    CHECK_FALSE(IsFile(AnsiToWide(oldest)));
    CHECK_FALSE(IsFile(RecordPathOf(AnsiToWide(oldest))));
    for (const std::string& file : theirs) CHECK_MESSAGE(IsFile(AnsiToWide(file)), "expected kept: " << file);

    // restore takes the newest backup of ours, not the look-alike named later, and prunes as run does.
    const ToolResult restored = RunTool({"restore", "--keep", "1", "--backups", backups});
    REQUIRE_MESSAGE(restored.exitCode == 0, restored.err);
    // Shows which file was chosen: run's backup holds C:\gone.txt, while the older ones hold
    // C:\old.txt.
    CHECK(ReadRealLists() == before);
    CHECK_MESSAGE(restored.out.find("Removed 1 older backup; the newest 1 is kept") != std::string::npos,
                  "got\n"
                      << restored.out);
    CHECK_FALSE(IsFile(AnsiToWide(oldRestore)));
    for (const std::string& file : theirs) CHECK_MESSAGE(IsFile(AnsiToWide(file)), "expected kept: " << file);
}

TEST_CASE("control characters from a file or the registry reach the output escaped") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    SetLists(Lists({Text(L"File1", L"C:\\gone.txt")}, {}));
    const ListsSnapshot live = ReadRealLists();

    // A key line that would set the console's title, clear it and colour what follows.
    std::wstring text = FormatBackupText(live);
    const std::wstring key = L"[HKEY_CURRENT_USER\\Software\\EmSoft\\EmEditor v3\\Recent File List]";
    // The key line has to be present word for word, as replace throws when find comes back with no
    // position.
    text.replace(text.find(key), key.size(), L"[\x1b]0;owned\a\x1b[2J\x1b[31mDone.]");
    const std::string crafted = folder.Join("crafted.reg");
    // FormatBackupText yields wide characters, two bytes each on Windows, so the size is doubled
    // and the byte order mark is put in front by hand.
    WriteBytes(crafted,
               "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    // There is no record beside this file either, which on its own would end in exit 3. Exit 1
    // shows that the text of the backup is judged first.
    const ToolResult refused = RunTool({"restore", "--backups", folder.Join("backups"), crafted});
    CHECK(refused.exitCode == 1);
    // A control character is shown as its two-digit hex code in angle brackets: escape (0x1b) as
    // <1b>, bell (0x07) as <07>. The printable rest of each sequence stays readable, but a console
    // no longer acts on it.
    CHECK_MESSAGE(refused.err.find("found \"[<1b>]0;owned<07><1b>[2J<1b>[31mDone.]\"") != std::string::npos,
                  "got " << refused.err);
    CHECK_FALSE(HasControlBytes(refused.err + refused.out));
    CHECK(ReadRealLists() == live);

    // A value name holding a line break: list warns, run refuses, both escaped; nothing changes.
    SetLists(Lists({Text(L"File1", L"C:\\gone.txt"), Text(L"evil\r\nDone.\x1b[0m", L"x")}, {}));
    const ListsSnapshot withName = ReadRealLists();
    const ToolResult listed = RunTool({"list"});
    CHECK(listed.exitCode == 0);
    CHECK_MESSAGE(listed.out.find("warning: the value \"evil<0d><0a>Done.<1b>[0m\" holds a line break") !=
                      std::string::npos,
                  "got\n"
                      << listed.out);
    const ToolResult ran = RunTool({"run", "--backups", folder.Join("backups")});
    CHECK(ran.exitCode == 1);
    CHECK_MESSAGE(ran.err.find("\"evil<0d><0a>Done.<1b>[0m\" holds a line break") != std::string::npos,
                  "got " << ran.err);
    CHECK(ran.err.find("nothing was changed") != std::string::npos);
    CHECK_FALSE(HasControlBytes(listed.out + listed.err + ran.out + ran.err));
    CHECK(ReadRealLists() == withName);
}

TEST_CASE("a module whose command crashes or throws leaves no preview copy; one left by a crash is removed") {
    SavedRecentLists saved;
    SetLists(Lists({Text(L"File1", L"C:\\gone.txt")}, {}));
    const ListsSnapshot before = ReadRealLists();
    // The checks below take this key's absence as proof of cleaning up, so it must not exist
    // beforehand.
    REQUIRE_FALSE(testing::KeyExists(HKEY_CURRENT_USER, "Software\\Lumvane"));
    const std::string crashing = testing::ProgramFolder() + "\\host_crashing_plugin.dll";
    struct Case {
        const char* failure;
        const char* command;
        unsigned long exitCode;
        const char* said;  // on stderr
    };
    // On x86 a C++ exception the module's own runtime cannot unwind past its
    // export ends in abort(). On x64 table-based unwinding carries it across
    // the export into lumvane-host, which catches it and, finding the lists
    // as they were, says so.
    constexpr bool kThrowReachesTool = sizeof(void*) == 8;
    // For a plain "throw" just the start of the message is expected, because the rest depends on
    // whether the exception reaches the tool or ends in abort(). Failures on the preview copy give
    // exit 1, since the real lists were not yet in play. 0xC0000005 is the access violation code.
    const std::vector<Case> cases = {
        {"crash", "list", 1,
         "the module's command crashed (exception 0xC0000005) while it ran on the preview copy; the real "
         "lists "
         "were not touched"},
        {"crash", "run", 1,
         "the module's command crashed (exception 0xC0000005) while it ran on the preview copy"},
        {"throw", "list", 1, "the module's command "},
        {"throw", "run", 1, "the module's command "},
        // Past the preview the real lists may have changed: exit 4, with the backup and its undo.
        {"crash-real", "run", 4,
         "the module's command crashed (exception 0xC0000005) while it ran on the real recent lists, which "
         "may "
         "have been changed. The lists as they were are in "},
        kThrowReachesTool
            ? Case{"throw-real", "run", 1,
                   "the module's command ended with an exception it did not handle; nothing was changed"}
            : Case{"throw-real", "run", 4, "lumvane-host restore --force \""},
    };
    for (const Case& c : cases) {
        INFO(c.failure << " " << c.command);
        ToolResult result;
        {
            const ChildVariable failure(L"LUMVANE_TEST_FAILURE", AnsiToWide(c.failure));
            std::vector<std::string> arguments = {"--plugin", crashing, c.command};
            // Only run uses a backup folder; the others refuse the option.
            if (std::string(c.command) == "run")
                arguments.insert(arguments.end(), {"--backups", testing::ProgramFolder() + "\\none"});
            result = RunTool(arguments);
        }
        CHECK_MESSAGE(result.exitCode == c.exitCode, "expected exit " << c.exitCode << ", got "
                                                                      << result.exitCode << "\n"
                                                                      << result.err);
        CHECK_MESSAGE(result.err.find(c.said) != std::string::npos, "got " << result.err);
        // Holds for the "-real" cases too: the module fails there before it alters a list, so the
        // tool's "may have been changed" is caution and not a finding.
        CHECK_MESSAGE(ReadRealLists() == before, "expected the real lists untouched");
        // The parent key is looked for and not the copy alone, so an empty Software\Lumvane left
        // behind fails as well.
        CHECK_MESSAGE(!testing::KeyExists(HKEY_CURRENT_USER, "Software\\Lumvane"),
                      "expected no preview copy left below HKEY_CURRENT_USER\\Software\\Lumvane");
        testing::RemoveTree(testing::ProgramFolder() + "\\none");
    }

    // A copy a crashed run left behind (its process is gone) goes at the next start.
    testing::CreateKey(HKEY_CURRENT_USER, "Software\\Lumvane\\Preview-99999996-1");
    // Run without the crashing module and after its variable is gone, so the removal can come from
    // nothing but the tool's own start.
    const ToolResult listed = RunTool({"list"});
    CHECK(listed.exitCode == 0);
    CHECK_MESSAGE(!testing::KeyExists(HKEY_CURRENT_USER, "Software\\Lumvane"),
                  "expected the copy left by a crashed run removed, with its parent");
}

TEST_CASE("restore without an intact record refuses, saying why, and --force restores without it") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const ListsSnapshot backupLists = Lists({Text(L"File1", L"C:\\saved.txt")}, {});
    struct Case {
        const char* what;
        const char* record;  // null: none
        const char* said;
    };
    // The damaged text is split after the byte order mark because "d" is a hex digit: written on,
    // it would be read as part of \xFE. The two pieces make 2 + 14 = 16 bytes.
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
        // Makes the "no record" case hold wherever it stands in the list; when there is nothing to
        // delete, the failed call does no harm.
        DeleteFileW(RecordPathOf(AnsiToWide(backup)).c_str());
        // The length is passed because the text holds zero bytes, at the first of which a string
        // built from the pointer alone would stop.
        if (c.record) WriteBytes(WideToAnsi(RecordPathOf(AnsiToWide(backup))), std::string(c.record, 16));

        // Exit 3 is the refusal that --force can override, unlike exit 1 for a backup that cannot
        // be used. The second run restores from the very same file, so the missing or damaged
        // record is the sole obstacle.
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

TEST_CASE("a restore whose putting back fails too says the lists were left changed") {
    SavedRecentLists saved;
    SetLists(Lists({Text(L"File1", L"C:\\now.txt")}, {}));
    const ListsSnapshot now = ReadRealLists();
    const ListsSnapshot wanted = Lists({Text(L"File1", L"C:\\saved.txt")}, {Text(L"Fail", L"C:\\x")});
    // The flag is static and may still be set; then even File1 could not be written, and there
    // would be no change to report.
    DiskFull() = false;
    std::string message;
    {
        const testing::ScopedImportPatch patch(GetModuleHandleW(nullptr), "ADVAPI32.dll", "RegSetValueExW",
                                               reinterpret_cast<void*>(&FillingSetValue));
        try {
            // File1 is written as C:\saved.txt, "Fail" fills the disk, and writing C:\now.txt back
            // fails as well, so the file list keeps the backup's entry.
            ReplaceLists(CurrentUser(), now, wanted);
        } catch (const ChangedThenFailed& error) {
            message = error.what();
        } catch (const HostFailure& error) {
            FAIL_CHECK("expected the lists said to be changed, got " << error.what());
        }
    }
    CHECK_MESSAGE(message.find("putting the lists back as they were failed too") != std::string::npos,
                  "got " << message);
    // 112 is ERROR_DISK_FULL, the code FillingSetValue returns.
    CHECK_MESSAGE(message.find("(error 112)") != std::string::npos, "expected the reason, got " << message);
    // The change the message speaks of: the file list holds the backup's entry.
    const ListsSnapshot after = ReadRealLists();
    const zvk::ZNamedValue* entry = after.files.Find(L"File1");
    // The pointer is tested first, since Find gives null for a missing name. The added parentheses
    // hand doctest a single value.
    CHECK_MESSAGE((entry && SameData(*entry, Text(L"File1", L"C:\\saved.txt"))),
                  "expected File1 as restored");
}

TEST_CASE("registry errors name the root they touch, the preview copy as well as HKEY_CURRENT_USER") {
    // Used purely as the label in messages. The handles passed with it belong to something else,
    // so the text can come from nowhere but the root's name.
    const std::wstring name = L"HKEY_CURRENT_USER\\Software\\Lumvane\\Preview-1-1";
    const std::string key = Utf8(name) + "\\" + Utf8(kRecentFileListKeyW);
    // Reading: a handle no key has.
    std::string read;
    try {
        ReadLists(ListsRoot{reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x7ff0)), name});
    } catch (const HostFailure& error) {
        read = error.what();
    }
    CHECK_MESSAGE(read.starts_with("cannot read " + key + ": "), "got " << read);

    // Writing: a list key below a stand-in root whose access list lets it be read, not written.
    const wchar_t* scratch = L"Software\\LumvaneRootNameTest";
    // Clears what an interrupted earlier run may have left. The keys are made volatile, so they
    // are not kept on disk and do not outlast the loaded hive.
    zvk::ZRegistry::DeleteTree(HKEY_CURRENT_USER, scratch);
    zvk::ZRegistry root;
    REQUIRE(zvk::ZRegistry::CreateSubKey(HKEY_CURRENT_USER, scratch, KEY_ALL_ACCESS, root, nullptr,
                                         REG_OPTION_VOLATILE) == ERROR_SUCCESS);
    zvk::ZRegistry guarded;
    // A key below a volatile one must be volatile too, or the registry refuses to create it. This
    // handle gets its full rights now; access is checked on opening, so it can still change the
    // access list after writing has been forbidden.
    REQUIRE(zvk::ZRegistry::CreateSubKey(root.Handle(), kRecentFileListKeyW, KEY_ALL_ACCESS, guarded, nullptr,
                                         REG_OPTION_VOLATILE) == ERROR_SUCCESS);
    const auto setAccess = [&](const char* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        REQUIRE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor,
                                                                     nullptr));
        // A CHECK and not a REQUIRE, so that the descriptor, which the conversion allocated, is
        // freed even when setting it fails.
        CHECK(RegSetKeySecurity(guarded.Handle(), DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS);
        LocalFree(descriptor);
    };
    // Everyone may read the key and change its access list, and nothing is inherited from above.
    // Opening it for writing is therefore denied, even to the user who created it.
    setAccess("D:P(A;;KRWD;;;WD)");
    std::string written;
    try {
        WriteKey(ListsRoot{root.Handle(), name}, kRecentFileListKeyW,
                 KeySnapshot{true, {Text(L"File1", L"C:\\a")}}, KeyLifetime::Volatile);
    } catch (const HostFailure& error) {
        written = error.what();
    }
    // Full access has to come back before the cleanup, or DeleteTree could not open the key to
    // delete it. The handles are closed first as well, since a deleted key lingers until its last
    // handle is gone.
    setAccess("D:P(A;;KA;;;WD)");
    guarded.Close();
    root.Close();
    zvk::ZRegistry::DeleteTree(HKEY_CURRENT_USER, scratch);
    CHECK_MESSAGE(written.starts_with("cannot create the key in " + key + ": "), "got " << written);
}
