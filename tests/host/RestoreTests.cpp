// restore puts both lists back exactly as a backup saved them, and refuses a
// backup that is damaged or not ours without changing anything.

#include "backups/BackupStore.h"
#include "backups/FileBytes.h"
#include "RecentListKeys.h"
#include "RecentListsFixture.h"
#include "backups/RegFile.h"
#include "lists/RegistrySnapshot.h"
#include "lists/RegistryWriter.h"
#include "TempFolder.h"
#include "text/TextConversion.h"
#include "ToolProcess.h"
#include "ZRegistry.h"

#include <windows.h>
#include <sddl.h>

#include <doctest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

// Gives the raw bytes of the text for a registry value. `terminated` adds 0 or 1 characters, so
// true takes in the null that c_str() ends with: L"no end" gives 12 bytes without it and 14 with
// it.
std::string Utf16(const std::wstring& text, bool terminated) {
    return std::string(reinterpret_cast<const char*>(text.c_str()),
                       (text.size() + terminated) * sizeof(wchar_t));
}

/// Lists with every kind of value a key can hold, and entries the command removes.
void PlantAwkwardLists(const testing::TempFolder& folder) {
    const std::wstring kept = AnsiToWide(folder.MakeFile("kept.txt"));
    const std::wstring keptFolder = AnsiToWide(folder.MakeFolder(Ansi("残すフォルダ")));
    // File5 is missing, which makes the gap before File6. Strings with nulls inside are built with
    // a length, since they would end at the first null otherwise: "one" and "two" with their nulls
    // make 8 characters, and Utf16 adds the null that closes the list.
    SetList(kRecentFileListKeyW, {
                                     Text(L"File1", kept),
                                     Text(L"File2", AnsiToWide(folder.Join("gone.txt"))),
                                     // Not in the ANSI code page: the module sees '?' and drops it,
                                     // and only an exact backup brings the real name back.
                                     Text(L"File3", L"C:\\\xd55c\xad6d\\\xd30c\xc77c.txt"),
                                     Text(L"File4", kept),
                                     Text(L"File6", L"C:\\after\\the gap.txt"),
                                     Dword(L"MaxCount", 16),
                                     Text(L"", L"default value"),
                                     Text(L"odd \\ \"name\"", L"value with \"quotes\" and \\"),
                                     Raw(L"Expandable", REG_EXPAND_SZ, Utf16(L"%TEMP%\\x", true)),
                                     Raw(L"Binary", REG_BINARY, std::string("\x00\x01\xfe\xff", 4)),
                                     Raw(L"Multi", REG_MULTI_SZ, Utf16(std::wstring(L"one\0two\0", 8), true)),
                                     Raw(L"Unterminated", REG_SZ, Utf16(L"no end", false)),
                                     Raw(L"Nothing", REG_NONE, ""),
                                     Text(L"Broken", L"line\r\nbreak"),
                                 });
    SetList(kRecentFolderListKeyW, {
                                       Text(L"File1", keptFolder),
                                       Text(L"File2", kept),
                                       Text(L"File3", AnsiToWide(folder.Join("gone-folder"))),
                                   });
}

/// The first line of `text` that begins with `start`; empty when none.
std::string LineStarting(const std::string& text, const std::string& start) {
    // Goes through the text a line at a time, so `start` counts only at the beginning of a line.
    // The result has no newline, and a last line without one is found as well.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, start.size(), start) == 0) return text.substr(at, end - at);
        at = end + 1;
    }
    return {};
}

std::string Describe(const ListsSnapshot& lists) {
    std::string text = WideToUtf8(FormatBackupText(lists));
    return text;
}

}  // namespace

TEST_CASE("run then restore gives both lists back value for value") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.Join(Ansi("バックアップ"));
    PlantAwkwardLists(folder);
    const ListsSnapshot before = ReadRealLists();

    const ToolResult ran = RunTool({"run", "--backups", backups});
    REQUIRE_EXIT(ran, 0);
    const ListsSnapshot cleaned = ReadRealLists();
    REQUIRE_MESSAGE(cleaned != before, "expected run to change the lists");

    // The editor goes on writing meanwhile: a new entry, a changed one, a lost setting.
    ListsSnapshot edited = cleaned;
    edited.files.values.push_back(Text(L"File9", L"C:\\new since.txt"));
    // Removes the value that comes first in the snapshot. File9 went in at the back, so it stays
    // as long as the list held a value before.
    edited.files.values.erase(edited.files.values.begin());
    edited.folders.values.push_back(Text(L"Extra", L"x"));
    WriteLists(CurrentUser(), edited, KeyLifetime::Persistent);
    const ListsSnapshot beforeRestore = ReadRealLists();

    // Restoring would discard what the editor did since: refused, and shown, unless forced.
    const ToolResult refused = RunTool({"restore", "--backups", backups});
    CHECK_EXIT(refused, 3);
    CHECK_MESSAGE(ReadRealLists() == beforeRestore, "expected a refused restore to change nothing");
    // The space after File9 keeps a name such as File90 out, and the one before the path pins
    // where the path begins, however wide the padding between the columns is.
    const std::string added = LineStarting(refused.out, "  added     File9 ");
    CHECK_MESSAGE(added.ends_with(" C:\\new since.txt"), "expected File9 shown as added since, got\n"
                                                             << refused.out);
    CHECK_MESSAGE(refused.err.find("restore --force") != std::string::npos, "got " << refused.err);
    CHECK_MESSAGE(BackupFiles(backups, kRestoreBackupKind).empty(), "expected no before-restore backup");

    const ToolResult restored = RunTool({"restore", "--force", "--backups", backups});
    REQUIRE_EXIT(restored, 0);
    const ListsSnapshot after = ReadRealLists();
    CHECK_MESSAGE(after == before, "expected the lists as saved:\n"
                                       << Describe(before) << "got:\n"
                                       << Describe(after));
    // gone.txt is in the backup but not in the lists now, File9 the other way round, so one is put
    // back and the other removed.
    const std::string putBack = LineStarting(restored.out, "  put back  File2 ");
    CHECK_MESSAGE(putBack.ends_with(" " + AnsiAsUtf8(folder.Join("gone.txt"))), "got " << putBack);
    const std::string removed = LineStarting(restored.out, "  remove    File9 ");
    CHECK_MESSAGE(removed.ends_with(" C:\\new since.txt"), "got " << removed);

    // What restore replaced is kept too, so a restore can be undone.
    const std::vector<std::string> previous = BackupFiles(backups, kRestoreBackupKind);
    REQUIRE_MESSAGE(previous.size() == 1, "expected one before-restore backup, got " << previous.size());
    CHECK(ParseBackupFile(ReadWholeFile(AnsiToWide(previous[0]), kMaxBackupFileSize)) == beforeRestore);

    // A second restore finds nothing to do.
    const ToolResult again = RunTool({"restore", "--backups", backups});
    // The lists differ from what run left, yet this passes without --force: when they already
    // equal the backup, nothing can be lost.
    CHECK_EXIT(again, 0);
    CHECK(again.out.find("Both lists already match the backup; nothing was changed.") != std::string::npos);
    CHECK(BackupFiles(backups, kRestoreBackupKind).size() == 1);
}

TEST_CASE("restore takes the newest backup, or the one named, and a key saved as absent is removed again") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.Join("backups");
    const std::wstring kept = AnsiToWide(folder.MakeFile("kept.txt"));

    // First backup: only the file list exists.
    SetList(kRecentFileListKeyW, {Text(L"File1", kept), Text(L"File2", L"C:\\gone-1.txt")});
    const ListsSnapshot first = ReadRealLists();
    REQUIRE_EXIT(RunTool({"run", "--backups", backups}), 0);

    // Second, within the same second as a rule: both lists.
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone-2.txt"), Text(L"File2", kept)});
    SetList(kRecentFolderListKeyW, {Text(L"File1", L"C:\\gone-folder")});
    const ListsSnapshot second = ReadRealLists();
    REQUIRE_EXIT(RunTool({"run", "--backups", backups}), 0);
    const std::vector<std::string> made = BackupFiles(backups, kRunBackupKind);
    // Two runs in one second must still give two files; a name built from the second alone would
    // let one take the other's place.
    REQUIRE_MESSAGE(made.size() == 2, "expected two backups, got " << made.size());

    // The lists stand as the second run left them, so no --force is needed. Both backups may carry
    // the same second, so the newest has to be told by more than that.
    const ToolResult newest = RunTool({"restore", "--backups", backups});
    REQUIRE_EXIT(newest, 0);
    CHECK_MESSAGE(ReadRealLists() == second, "expected the newest backup restored");

    // The first backup by name; the folder list it never saw goes away again.
    const std::string firstFile =
        ParseBackupFile(ReadWholeFile(AnsiToWide(made[0]), kMaxBackupFileSize)) == first ? made[0] : made[1];
    // The lists have moved on from what the first run left: only --force restores it.
    CHECK_EXIT(RunTool({"restore", "--backups", backups, firstFile}), 3);
    const ToolResult named = RunTool({"restore", "--force", "--backups", backups, firstFile});
    REQUIRE_EXIT(named, 0);
    CHECK_MESSAGE(ReadRealLists() == first, "expected the named backup restored, folder list key removed");
    CHECK(named.out.find("the key is removed: it did not exist when the backup was made") !=
          std::string::npos);
    CHECK_FALSE(ReadRealLists().folders.present);
}

TEST_CASE("a damaged or foreign backup is refused and nothing changes") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.Join(Ansi("バックアップ"));
    // MaxCount gives the backup a dword line that a case below can damage; 8 is written there as
    // 00000008.
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone.txt"), Dword(L"MaxCount", 8)});
    SetList(kRecentFolderListKeyW, {Text(L"File1", L"C:\\gone-folder")});
    REQUIRE_EXIT(RunTool({"run", "--backups", backups}), 0);
    const std::vector<std::string> made = BackupFiles(backups, kRunBackupKind);
    REQUIRE(made.size() == 1);
    const std::string good = ReadWholeFile(AnsiToWide(made[0]), kMaxBackupFileSize);
    // Half the bytes gives the UTF-16 units, less one for the byte-order mark: 202 bytes hold 101
    // units, so the text has 100. The copy starts 2 bytes in to skip the mark. The file must hold
    // at least the mark, or the size would wrap round.
    std::wstring goodText(good.size() / 2 - 1, L'\0');
    std::memcpy(goodText.data(), good.data() + 2, goodText.size() * 2);

    // Makes a copy of the good backup with the first `from` replaced and the byte-order mark put
    // back, so that one change is all that differs. If `from` is missing the test stops, as the
    // case would otherwise offer an undamaged backup.
    auto changed = [&](const std::wstring& from, const std::wstring& to) {
        std::wstring text = goodText;
        const std::size_t at = text.find(from);
        REQUIRE_MESSAGE(at != std::wstring::npos, "the backup lacks the text to change");
        text.replace(at, from.size(), to);
        return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The dword keeps its eight characters, so only the z is wrong with it. Cutting 60 bytes takes
    // off 30 whole characters, so what is left is still UTF-16 and the unfinished line is what
    // gets reported.
    const std::vector<Case> cases = {
        {"a damaged dword", changed(L"dword:00000008", L"dword:0000000z"), "line 9: damaged dword value"},
        {"cut short", good.substr(0, good.size() - 60), "line 12: the file ends inside a line"},
        {"a key of another program", changed(L"EmEditor v3\\Recent Folder List]", L"Other\\Settings]"),
         "line 11: expected the key"},
        {"an export that is not ours",
         changed(L"; Lumvane backup of the recent lists, format 1\r\n\r\n", L""),
         "line 3: expected the line that marks a Lumvane backup"},
        {"not text", std::string("PK\x03\x04 not a registry file", 24),
         "not UTF-16 text with a byte-order mark"},
    };

    // What stands in the registry when each bad backup is offered.
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\current.txt")});
    WriteKey(CurrentUser(), kRecentFolderListKeyW, KeySnapshot{}, KeyLifetime::Persistent);
    const ListsSnapshot current = ReadRealLists();

    for (const Case& c : cases) {
        INFO(c.what);
        const std::string file = folder.Join(Ansi("壊れた.reg"));
        // The same name is used in each round; CREATE_ALWAYS empties the file first, so no bytes
        // of a longer earlier case stay behind.
        HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        REQUIRE(handle != INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(handle, c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &written, nullptr);
        // The file was opened with no sharing, so the tool could not read it until this handle is
        // closed.
        CloseHandle(handle);

        const ToolResult result = RunTool({"restore", "--backups", backups, file});
        CHECK_EXIT(result, 1);
        const std::string expected =
            "lumvane-host: " + AnsiAsUtf8(file) + " is not an intact Lumvane backup: " + c.message;
        CHECK_MESSAGE(result.err.starts_with(expected), "expected stderr to begin\n"
                                                            << expected << "\ngot\n"
                                                            << result.err);
        CHECK_MESSAGE(result.err.find("nothing was changed") != std::string::npos, "got " << result.err);
        CHECK_MESSAGE(ReadRealLists() == current, "expected the lists untouched");
        CHECK_MESSAGE(BackupFiles(backups, kRestoreBackupKind).empty(), "expected no before-restore backup");
    }
}

TEST_CASE("restore with no backup to read fails and changes nothing") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\current.txt")});
    const ListsSnapshot current = ReadRealLists();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The "empty" folder is not created here, so a folder that does not exist has to be reported
    // as one without a backup. The last case names the temporary folder itself as the file.
    const std::vector<Case> cases = {
        {{"restore", folder.Join("missing.reg")}, "cannot open " + AnsiAsUtf8(folder.Join("missing.reg"))},
        {{"restore", "--backups", folder.Join("empty")}, "no backup in " + AnsiAsUtf8(folder.Join("empty"))},
        {{"restore", folder.Path()}, AnsiAsUtf8(folder.Path()) + " is a folder, not a backup file"},
    };
    for (const Case& c : cases) {
        INFO(c.message);
        const ToolResult result = RunTool(c.arguments);
        CHECK_EXIT(result, 1);
        CHECK_MESSAGE(result.err.starts_with("lumvane-host: " + c.message), "got " << result.err);
        CHECK_MESSAGE(result.err.find("nothing was changed") != std::string::npos, "got " << result.err);
        CHECK_MESSAGE(ReadRealLists() == current, "expected the lists untouched");
    }
}

namespace {

/// The key made readable but not writable, as long as the object lives.
class ReadOnlyKey {
public:
    // WRITE_DAC is all the handle needs to change the access list. Rights are checked when a key
    // is opened, so this handle can still undo the change once new opens for writing are denied.
    explicit ReadOnlyKey(const wchar_t* path) {
        REQUIRE(zvk::ZRegistry::OpenSubKey(HKEY_CURRENT_USER, path, WRITE_DAC, _key) == ERROR_SUCCESS);
        // The list lets everyone read the key and change its access list, nothing more. P shuts
        // out inherited entries, which could allow writing after all. If this fails the
        // constructor throws, so the destructor does not run.
        REQUIRE_MESSAGE(SetDacl("D:P(A;;KRWD;;;WD)") == ERROR_SUCCESS, "cannot make the key read-only");
    }
    // Gives everyone full access again through the handle opened at the start. CHECK, not REQUIRE:
    // a REQUIRE that fails throws, and a throw out of a destructor ends the program.
    ~ReadOnlyKey() {
        CHECK_MESSAGE(SetDacl("D:P(A;;KA;;;WD)") == ERROR_SUCCESS, "cannot make the key writable again");
    }
    // A copy would make the key writable again when it goes, while the original still counts on
    // the lock.
    ReadOnlyKey(const ReadOnlyKey&) = delete;
    ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;

private:
    // Returns ERROR_SUCCESS or a Windows error code. Only the access list is replaced; the owner
    // and the rest stay as they are.
    LSTATUS SetDacl(const char* sddl) const {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor,
                                                                  nullptr))
            return static_cast<LSTATUS>(GetLastError());
        const LSTATUS status = RegSetKeySecurity(_key.Handle(), DACL_SECURITY_INFORMATION, descriptor);
        LocalFree(descriptor);
        return status;
    }
    zvk::ZRegistry _key;
};

/// A subkey below a list key, removed again when the object goes.
class Subkey {
public:
    explicit Subkey(std::wstring path) : _path(std::move(path)) {
        zvk::ZRegistry created;
        REQUIRE(zvk::ZRegistry::CreateSubKey(HKEY_CURRENT_USER, _path.c_str(), KEY_ALL_ACCESS, created) ==
                ERROR_SUCCESS);
    }
    // Declared after SavedRecentLists in a test, this object is destroyed first, so the subkey is
    // removed before that one goes. The result is ignored.
    ~Subkey() { zvk::ZRegistry::DeleteSubKey(HKEY_CURRENT_USER, _path.c_str()); }
    Subkey(const Subkey&) = delete;
    Subkey& operator=(const Subkey&) = delete;

private:
    std::wstring _path;
};

/// Makes a backup of the lists as they stand with run (a dead entry makes it
/// change something), then sets the lists the restore meets.
std::string BackupThenSet(const std::string& backups, const std::vector<zvk::ZNamedValue>& files,
                          const std::vector<zvk::ZNamedValue>& folders) {
    REQUIRE_EXIT(RunTool({"run", "--backups", backups}), 0);
    const std::vector<std::string> made = BackupFiles(backups, kRunBackupKind);
    // Exactly one is expected, so `backups` must hold no run backup before the call; the caller
    // gets that one's path.
    REQUIRE(made.size() == 1);
    // Set after run has recorded how it left the lists, so the record no longer matches and
    // callers need --force.
    SetList(kRecentFileListKeyW, files);
    SetList(kRecentFolderListKeyW, folders);
    return made[0];
}

}  // namespace

TEST_CASE("restore is all or nothing: a failed step is undone and named") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.Join("backups");
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\saved.txt")});
    SetList(kRecentFolderListKeyW, {Text(L"File1", L"C:\\saved-folder")});
    const std::string backup =
        BackupThenSet(backups, {Text(L"File1", L"C:\\now.txt")}, {Text(L"File1", L"C:\\now-folder")});
    const ListsSnapshot now = ReadRealLists();
    {
        // The file list is written first; the folder list then refuses.
        const ReadOnlyKey locked(kRecentFolderListKeyW);
        // --force gets past the check for changed lists, so that the failure comes from the write
        // itself.
        const ToolResult result = RunTool({"restore", "--force", "--backups", backups, backup});
        CHECK_EXIT(result, 1);
        const std::string step =
            "lumvane-host: restoring the recent folder list failed: cannot create the key";
        CHECK_MESSAGE(result.err.starts_with(step), "expected stderr to begin\n"
                                                        << step << "\ngot\n"
                                                        << result.err);
        CHECK_MESSAGE(result.err.find("(error 5)") != std::string::npos,
                      "expected the reason, got " << result.err);
        CHECK_MESSAGE(result.err.find("was put back, so nothing was changed") != std::string::npos,
                      "got " << result.err);
    }
    CHECK_MESSAGE(ReadRealLists() == now, "expected the file list put back as it was");
    CHECK_MESSAGE(BackupFiles(backups, kRestoreBackupKind).empty(), "expected no before-restore backup kept");
}

TEST_CASE("a key saved as absent that now has subkeys is emptied, said so, and a restore prints its undo") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.Join("backups");
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone.txt")});
    // The folder list did not exist when the backup was made.
    const std::string backup =
        BackupThenSet(backups, {Text(L"File1", L"C:\\new.txt")}, {Text(L"File1", L"C:\\f")});
    // The subkey is not part of what the lists hold. Removing the key would need Sub gone too, so
    // restore is expected to clear the values and keep the key.
    const Subkey subkey(std::wstring(kRecentFolderListKeyW) + L"\\Sub");

    const ToolResult restored = RunTool({"restore", "--force", "--backups", backups, backup});
    REQUIRE_EXIT(restored, 0);
    CHECK_MESSAGE(restored.out.find("the key is emptied") != std::string::npos, "got\n" << restored.out);
    const ListsSnapshot after = ReadRealLists();
    // The inner parentheses are needed: doctest takes a test expression apart and does not accept
    // a bare &&.
    CHECK_MESSAGE((after.folders.present && after.folders.values.empty()),
                  "expected the folder list key emptied");
    CHECK(after.files.Find(L"File1"));
    const std::vector<std::string> previous = BackupFiles(backups, kRestoreBackupKind);
    REQUIRE(previous.size() == 1);
    // The match runs from the heading to the closing quote and newline, so the command has to
    // stand whole on its own line.
    CHECK_MESSAGE(restored.out.find("To undo:\n  lumvane-host restore \"" + AnsiAsUtf8(previous[0]) +
                                    "\"\n") != std::string::npos,
                  "got\n"
                      << restored.out);

    // Done is done: a second restore finds the lists matching.
    const ToolResult again = RunTool({"restore", "--backups", backups, backup});
    // The backup says the key is absent, yet it is there, empty. That has to count as a match, or
    // each restore would find the same change again.
    CHECK_EXIT(again, 0);
    CHECK(again.out.find("Both lists already match the backup") != std::string::npos);
    // The undo line works: it puts back the lists as they were before the restore.
    const ToolResult undone = RunTool({"restore", "--backups", backups, previous[0]});
    CHECK_EXIT(undone, 0);
    CHECK(ReadRealLists().folders.Find(L"File1"));
}

TEST_CASE("paths no ANSI code page holds work for --plugin, --backups and restore FILE") {
    // The tests run under code page 932, which has neither Hangul nor emoji.
    SavedRecentLists saved;
    testing::TempFolder folder;
    // Hangul and, as a surrogate pair, one emoji beyond 16 bits: both need UTF-16 to survive, so
    // one step through the code page would lose the path.
    const std::wstring place = AnsiToWide(folder.Path()) + L"\\\xd55c\xad6d \xd83d\xde00";
    REQUIRE(CreateDirectoryW(place.c_str(), nullptr));
    const std::wstring plugin = place + L"\\Lumvane.dll";
    // The copy puts the module itself under such a path, so that --plugin is tested too. TRUE
    // makes the copy fail rather than overwrite.
    REQUIRE(CopyFileW(AnsiToWide(ModulePath()).c_str(), plugin.c_str(), TRUE));
    const std::wstring backups = place + L"\\\xbc31\xc5c5";
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone.txt")});
    const ListsSnapshot before = ReadRealLists();

    const ToolResult ran = RunToolWide({L"--plugin", plugin, L"run", L"--backups", backups});
    REQUIRE_EXIT(ran, 0);
    CHECK_MESSAGE(
        ran.out.find("Backup of both lists: " + Utf8(backups) + "\\recent-lists-") != std::string::npos,
        "got\n"
            << ran.out);
    WIN32_FIND_DATAW found{};
    // BackupFiles takes narrow paths, so the wide search is done by hand. The pattern fits both
    // the backup and the record beside it, and either may be found first.
    HANDLE search = FindFirstFileW((backups + L"\\recent-lists-*-*.reg").c_str(), &found);
    REQUIRE_MESSAGE(search != INVALID_HANDLE_VALUE, "expected a backup in " << Utf8(backups));
    FindClose(search);
    std::wstring backup = backups + L"\\" + found.cFileName;
    // ".after.reg" has 10 characters; replacing them with ".reg" turns the record's name into its
    // backup's: x.after.reg becomes x.reg.
    if (backup.ends_with(L".after.reg")) backup.replace(backup.size() - 10, 10, L".reg");

    // Passing without --force shows that the record was found and read under this path too.
    const ToolResult restored = RunToolWide({L"restore", L"--backups", backups, backup});
    CHECK_EXIT(restored, 0);
    CHECK_MESSAGE(ReadRealLists() == before, "expected the lists restored");
    // The temporary folder's own clean-up reads names in the ANSI code page.
    for (const wchar_t* kind : {L"recent-lists", L"before-restore"}) {
        HANDLE files = FindFirstFileW((backups + L"\\" + kind + L"-*").c_str(), &found);
        if (files == INVALID_HANDLE_VALUE) continue;
        do {
            DeleteFileW((backups + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(files, &found));
        // An open search handle can keep the folder from being removed, so it is closed before
        // RemoveDirectoryW.
        FindClose(files);
    }
    // RemoveDirectoryW takes only empty folders, so the order runs from the inside out: the
    // backups folder, the module's copy, then the folder that held both.
    RemoveDirectoryW(backups.c_str());
    DeleteFileW(plugin.c_str());
    RemoveDirectoryW(place.c_str());
}
