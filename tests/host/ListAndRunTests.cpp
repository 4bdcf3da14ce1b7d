// list previews the module's own command on a copy and changes nothing; run
// then removes exactly what list marked.

#include "backups/BackupStore.h"
#include "lists/EntryText.h"
#include "backups/FileBytes.h"
#include "text/PathText.h"
#include "ListOutput.h"
#include "RecentEntry.h"
#include "RecentListKeys.h"
#include "RecentListsFixture.h"
#include "backups/RegFile.h"
#include "lists/RegistrySnapshot.h"
#include "ScratchRegistry.h"
#include "TempFolder.h"
#include "text/TextConversion.h"
#include "ToolProcess.h"

#include <doctest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

struct Planted {
    const char* list;  // "files" or "folders"
    std::wstring name;
    std::string path;  // ANSI
    const char* verdict;
};

/// The entries the list's key now holds as File1, File2, ... without a gap.
std::vector<std::string> ListNow(const KeySnapshot& key) {
    std::vector<std::string> paths;
    for (int position = 1;; ++position) {
        const zvk::ZNamedValue* value = key.Find(EntryName(position));
        if (!value) return paths;
        std::wstring text(value->data.size() / 2, L'\0');
        std::memcpy(text.data(), value->data.data(), text.size() * 2);
        paths.push_back(Utf8(text.substr(0, text.find(L'\0'))));
    }
}

/// The editor's whole tree and the tool's own key, to show list leaves both as
/// they were (its copy removed). Other tests' scratch keys elsewhere below
/// HKEY_CURRENT_USER\Software may come and go meanwhile.
class Untouched {
public:
    Untouched()
        : _editor(testing::ReadTree(HKEY_CURRENT_USER, "Software\\EmSoft")),
          _tool(testing::ReadTree(HKEY_CURRENT_USER, "Software\\Lumvane")),
          _toolKeyExisted(testing::KeyExists(HKEY_CURRENT_USER, "Software\\Lumvane")) {}

    void Check() const {
        CHECK_MESSAGE(testing::ReadTree(HKEY_CURRENT_USER, "Software\\EmSoft") == _editor,
                      "expected every key and value below HKEY_CURRENT_USER\\Software\\EmSoft as it was");
        CHECK_MESSAGE(testing::ReadTree(HKEY_CURRENT_USER, "Software\\Lumvane") == _tool,
                      "expected the preview copy removed from HKEY_CURRENT_USER\\Software\\Lumvane");
        CHECK_MESSAGE(testing::KeyExists(HKEY_CURRENT_USER, "Software\\Lumvane") == _toolKeyExisted,
                      "expected HKEY_CURRENT_USER\\Software\\Lumvane to exist only if it did before");
    }

private:
    testing::ValueMap _editor;
    testing::ValueMap _tool;
    bool _toolKeyExisted;
};

}  // namespace

TEST_CASE("list marks each entry with what the command does and changes nothing; run then does just that") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string kept = folder.MakeFile("kept.txt");
    const std::string japanese = folder.MakeFile(Ansi("日本語のファイル.txt"));
    const std::string subfolder = folder.MakeFolder(Ansi("フォルダ"));
    // Wine answers a share on no server with a network error at once; Windows
    // may first wait for the network. Either way the entry is kept.
    const std::string unreachable = "\\\\no-such-server\\share\\folder";

    const std::vector<Planted> planted = {
        {"files", L"File1", kept, "keep"},
        {"files", L"File2", folder.Join("gone.txt"), "remove (missing)"},
        {"files", L"File3", japanese, "keep"},
        {"files", L"File4", kept, "remove (repeat)"},
        {"files", L"File5", subfolder, "keep"},  // the file list asks only that the path exists
        {"files", L"File6", "", "remove (empty)"},
        // After the gap at File7: not read by the editor, so not the command's, although missing.
        {"files", L"File8", folder.Join("after-gap.txt"), "not judged"},
        {"folders", L"File1", subfolder, "keep"},
        {"folders", L"File2", kept, "remove (not a folder)"},
        {"folders", L"File3", folder.Join("gone-folder"), "remove (missing)"},
        {"folders", L"File4", unreachable, "keep (unreachable)"},
        {"folders", L"File5", subfolder, "remove (repeat)"},
        {"folders", L"File6", japanese, "remove (not a folder)"},
    };
    std::map<std::string, std::vector<zvk::ZNamedValue>> values;
    for (const Planted& entry : planted)
        values[entry.list].push_back(Text(entry.name, AnsiToWide(entry.path)));
    values["files"].push_back(Dword(L"MaxCount", 8));
    values["files"].push_back(Text(L"", L"not an entry"));
    SetList(kRecentFileListKeyW, values["files"]);
    SetList(kRecentFolderListKeyW, values["folders"]);

    const ListsSnapshot before = ReadRealLists();
    const Untouched untouched;

    const ToolResult listed = RunTool({"list"});
    REQUIRE_EXIT(listed, 0);
    CHECK_MESSAGE(listed.err.empty(), "expected nothing on stderr, got " << listed.err);
    CHECK_MESSAGE(ReadRealLists() == before, "expected list to leave every value of both keys as it was");
    untouched.Check();

    const ListedLists shown = ParseListOutput(listed.out);
    for (const std::string list : {"files", "folders"}) {
        CAPTURE(list);
        const std::vector<ListedEntry>& lines =
            shown.count(list) ? shown.at(list) : std::vector<ListedEntry>{};
        std::vector<const Planted*> expected;
        for (const Planted& entry : planted) {
            if (entry.list == list) expected.push_back(&entry);
        }
        REQUIRE_MESSAGE(lines.size() == expected.size(),
                        "expected " << expected.size() << " entry lines, got " << lines.size() << "\n"
                                    << listed.out);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Planted& want = *expected[i];
            CAPTURE(Utf8(want.name));
            CHECK_MESSAGE(lines[i].name == Utf8(want.name),
                          "expected " << Utf8(want.name) << ", got " << lines[i].name);
            CHECK_MESSAGE(lines[i].verdict == want.verdict,
                          "expected \"" << want.verdict << "\", got \"" << lines[i].verdict << "\"");
            const std::string path = want.path.empty() ? "(empty)" : AnsiAsUtf8(want.path);
            CHECK_MESSAGE(lines[i].path == path, "expected " << path << ", got " << lines[i].path);
        }
    }
    CHECK(listed.out.find("The command would remove 7 of 12 entries. Nothing has been changed.") !=
          std::string::npos);

    // run must now do what list said: keep the entries marked keep, in order, and nothing else.
    const ToolResult ran = RunTool({"run", "--backups", folder.Join("backups")});
    REQUIRE_EXIT(ran, 0);
    const ListsSnapshot after = ReadRealLists();
    for (const std::string list : {"files", "folders"}) {
        CAPTURE(list);
        std::vector<std::string> keptByList;
        for (const ListedEntry& line : shown.at(list)) {
            if (line.verdict.starts_with("keep"))
                keptByList.push_back(line.path == "(empty)" ? "" : line.path);
        }
        const KeySnapshot& now = list == "files" ? after.files : after.folders;
        const std::vector<std::string> survivors = ListNow(now);
        CHECK_MESSAGE(survivors == keptByList, "expected run to keep what list marked keep; list marked "
                                                   << keptByList.size() << ", run kept " << survivors.size());
        // Whatever is not an entry of the list is left exactly as it was.
        const KeySnapshot& was = list == "files" ? before.files : before.folders;
        for (const zvk::ZNamedValue& value : was.values) {
            const std::optional<int> position = EntryPosition(value.name);
            if (position && *position < 7) continue;
            const zvk::ZNamedValue* still = now.Find(value.name);
            CHECK_MESSAGE((still && *still == value), "expected " << Utf8(value.name) << " untouched by run");
        }
    }
    const std::vector<std::string> backups = BackupFiles(folder.Join("backups"), "recent-lists");
    REQUIRE_MESSAGE(backups.size() == 1, "expected one backup, got " << backups.size());
    CHECK(ran.out.find("Backup of both lists: " + AnsiAsUtf8(backups[0]) + "\n") != std::string::npos);
    CHECK(ran.out.find("  File2   missing        " + AnsiAsUtf8(folder.Join("gone.txt")) + "\n") !=
          std::string::npos);
    CHECK(ran.out.find("Removed 7 entries.") != std::string::npos);
}

TEST_CASE("list gives the module's own reasons: names outside the code page, relative paths, absent drives") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::wstring korean = folder.MakeFile(std::wstring(L"\uD55C\uAD6D.txt"));
    const std::wstring emoji = folder.MakeFile(std::wstring(L"emoji\U0001F600.txt"));
    folder.MakeFile(std::wstring(L"resume.txt"));
    std::wstring absentDrive;
    for (wchar_t letter = L'Q'; letter <= L'Y' && absentDrive.empty(); ++letter) {
        if (!(GetLogicalDrives() & (1u << (letter - L'A')))) absentDrive = std::wstring(1, letter) + L":";
    }
    REQUIRE_MESSAGE(!absentDrive.empty(), "expected a free drive letter between Q and Y, got none");

    struct Case {
        std::wstring path;
        const char* verdict;
    };
    const Case cases[] = {
        {korean, "keep"},
        {emoji, "keep"},
        {folder.Join(std::wstring(L"r\u00E9sum\u00E9.txt")),
         "remove (missing)"},  // resume.txt decides nothing
        {folder.Join(std::wstring(L"gone\uD55C.txt")), "remove (missing)"},
        {L"notes.txt", "keep (relative)"},
        {L"C:notes.txt", "keep (relative)"},
        {L"\\dir\\x.txt", "keep (relative)"},
        {absentDrive + L"\\stick\\x.txt", "keep (unreachable)"},
    };
    std::vector<zvk::ZNamedValue> values;
    for (const Case& c : cases)
        values.push_back(Text(EntryName(static_cast<int>(values.size()) + 1), c.path));
    SetList(kRecentFileListKeyW, values);

    const ToolResult listed = RunTool({"list"});
    REQUIRE_EXIT(listed, 0);
    const ListedLists shown = ParseListOutput(listed.out);
    REQUIRE(shown.count("files") == 1);
    const std::vector<ListedEntry>& lines = shown.at("files");
    REQUIRE_MESSAGE(lines.size() == std::size(cases), "expected " << std::size(cases) << " entry lines, got "
                                                                  << lines.size() << "\n"
                                                                  << listed.out);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CAPTURE(Utf8(cases[i].path));
        CHECK_MESSAGE(lines[i].path == Utf8(cases[i].path),
                      "expected " << Utf8(cases[i].path) << ", got " << lines[i].path);
        CHECK_MESSAGE(lines[i].verdict == cases[i].verdict,
                      "expected \"" << cases[i].verdict << "\", got \"" << lines[i].verdict << "\"");
    }
}

TEST_CASE("list on lists that do not exist says so and creates nothing") {
    SavedRecentLists saved;
    const Untouched untouched;
    const ToolResult listed = RunTool({"list"});
    REQUIRE_EXIT(listed, 0);
    CHECK(listed.out.find("(no such key: nothing to clean)") != std::string::npos);
    CHECK(listed.out.find("The command would remove 0 of 0 entries.") != std::string::npos);
    untouched.Check();
}

TEST_CASE("list reports a module whose command reached the real lists, instead of a preview") {
    // Wine ignores RegCloseKey of a predefined key; on Windows a module that
    // closes HKEY_CURRENT_USER (ours never does) can end the redirection. The
    // stand-in module ends it outright, then writes.
    SavedRecentLists saved;
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone.txt"), Text(L"File2", L"C:\\gone-2.txt")});
    const std::string escaping = testing::ProgramFolder() + "\\host_escaping_plugin.dll";

    const ToolResult listed = RunTool({"--plugin", escaping, "list"});
    // Not this tool's change: its own exit code, and the message says list changed nothing.
    CHECK_EXIT(listed, 5);
    CHECK_MESSAGE(listed.err.starts_with("lumvane-host: the real recent lists changed while the preview ran"),
                  "got " << listed.err);
    CHECK_MESSAGE(listed.err.find("list itself changed nothing") != std::string::npos, "got " << listed.err);
    CHECK_MESSAGE(listed.out.find("would remove") == std::string::npos,
                  "expected no verdicts shown, got " << listed.out);
    CHECK_MESSAGE(!ReadRealLists().files.Find(L"File1"), "expected the change the message speaks of");
}

TEST_CASE("run says where the real run did other than its preview predicted") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::wstring a = AnsiToWide(folder.MakeFile("a.txt"));
    const std::wstring b = AnsiToWide(folder.MakeFile("b.txt"));
    SetList(kRecentFileListKeyW, {Text(L"File1", a), Text(L"File2", b)});
    const std::string fickle = testing::ProgramFolder() + "\\host_fickle_plugin.dll";

    const ToolResult ran = RunTool({"--plugin", fickle, "run", "--backups", folder.Join("backups")});
    REQUIRE_EXIT(ran, 0);
    CHECK_MESSAGE(
        ran.out.find("The command did not do what list predicted a moment before:\n") != std::string::npos,
        "expected the prediction named as missed, got\n"
            << ran.out);
    // The preview removed File1, which left File2 beyond the list's new end:
    // both removed. The real run removed only File2, so File1 alone fared otherwise.
    const std::string miss =
        "  recent file list, File1: list said removed, the run kept as File1  " + Utf8(a) + "\n";
    CHECK_MESSAGE(ran.out.find(miss) != std::string::npos, "expected \"" << miss << "\", got\n" << ran.out);
    CHECK_MESSAGE(ran.out.find("recent file list, File2:") == std::string::npos,
                  "expected File2 to fare as predicted, got\n"
                      << ran.out);
}

TEST_CASE("run reports what really changed: entries past the end are not judged, a no-op keeps no backup") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::wstring kept = AnsiToWide(folder.MakeFile("kept.txt"));
    const std::wstring gone = AnsiToWide(folder.Join("gone.txt"));
    // One byte of UTF-16 reads as no text at all, so the module's list ends there.
    const zvk::ZNamedValue oneByte = Raw(L"File3", REG_SZ, std::string("A", 1));

    struct Case {
        const char* what;
        std::vector<zvk::ZNamedValue> files;
        std::vector<std::string> listLines;  // "File1 keep", ...
        const char* report;                  // what run says at the end
        bool backupKept;
    };
    const std::vector<Case> cases = {
        {"a one-byte text ends the list",
         {Text(L"File1", gone), Text(L"File2", kept), oneByte, Text(L"File4", kept)},
         {"File1 remove (missing)", "File2 keep", "File3 not judged", "File4 not judged"},
         "Removed 1 entry. To undo:",
         true},
        {"nothing to remove",
         {Text(L"File1", kept), oneByte},
         {"File1 keep", "File3 not judged"},
         "The command removed nothing and changed nothing; no backup was kept.",
         false},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.what));
        const std::string backups = folder.Join("backups");
        testing::RemoveTree(backups);
        SetList(kRecentFileListKeyW, c.files);
        const ListsSnapshot before = ReadRealLists();

        const ToolResult listed = RunTool({"list"});
        REQUIRE_EXIT(listed, 0);
        ListedLists shown = ParseListOutput(listed.out);
        std::vector<std::string> lines;
        for (const ListedEntry& entry : shown["files"]) lines.push_back(entry.name + " " + entry.verdict);
        CHECK_MESSAGE(lines == c.listLines, "got\n" << listed.out);

        const ToolResult ran = RunTool({"run", "--backups", backups});
        REQUIRE_EXIT(ran, 0);
        CHECK_MESSAGE(ran.out.find(c.report) != std::string::npos, "expected \"" << c.report << "\", got\n"
                                                                                 << ran.out);
        CHECK_MESSAGE(BackupFiles(backups, "recent-lists").size() == (c.backupKept ? 1u : 0u),
                      "expected " << (c.backupKept ? "one backup" : "no backup") << "\n"
                                  << ran.out);
        CHECK_MESSAGE((ran.out.find("To undo:") != std::string::npos) == c.backupKept, "got\n" << ran.out);
        // What lay past the end of the list is where it was.
        const ListsSnapshot after = ReadRealLists();
        for (const zvk::ZNamedValue& value : before.files.values) {
            const std::optional<int> position = EntryPosition(value.name);
            if (!position || *position < 3) continue;
            const zvk::ZNamedValue* still = after.files.Find(value.name);
            CHECK_MESSAGE((still && *still == value), "expected " << Utf8(value.name) << " left as it was");
        }
    }
}

TEST_CASE("run keeps the newest backups only, as many as --keep says") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.Join("backups");
    for (int i = 0; i < 4; ++i) {
        SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone-" + std::to_wstring(i) + L".txt")});
        const ToolResult ran = RunTool({"run", "--keep", "2", "--backups", backups});
        REQUIRE_EXIT(ran, 0);
    }
    const std::vector<std::string> left = BackupFiles(backups, "recent-lists");
    REQUIRE_MESSAGE(left.size() == 2, "expected 2 backups kept, got " << left.size());
    // The two kept are the last two runs', each with its record beside it.
    std::vector<std::string> savedEntries;
    for (const std::string& backup : left) {
        const ListsSnapshot lists = ParseBackupFile(ReadWholeFile(AnsiToWide(backup), kMaxBackupFileSize));
        const zvk::ZNamedValue* entry = lists.files.Find(L"File1");
        REQUIRE(entry);
        savedEntries.push_back(Utf8(EntryText(*entry)));
        CHECK_MESSAGE(IsFile(RecordPathOf(AnsiToWide(backup))), "expected a record beside " << backup);
    }
    std::sort(savedEntries.begin(), savedEntries.end());
    const std::vector<std::string> expected = {"C:\\gone-2.txt", "C:\\gone-3.txt"};
    CHECK_MESSAGE(savedEntries == expected, "expected the backups of the last two runs, got "
                                                << savedEntries[0] << " and " << savedEntries[1]);
    CHECK_EXIT(RunTool({"run", "--keep", "0"}), 2);
}

TEST_CASE(
    "list and run: an entry whose server does not answer in time is kept for that reason, and said so") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::wstring silent = L"\\\\silent\\share\\notes.txt";
    const std::wstring kept = AnsiToWide(folder.MakeFile("kept.txt"));
    const std::wstring gone = AnsiToWide(folder.Join("gone.txt"));
    SetList(kRecentFileListKeyW, {Text(L"File1", silent), Text(L"File2", gone), Text(L"File3", kept)});
    const std::string plugin = testing::ProgramFolder() + "\\host_silent_server_plugin.dll";
    const std::string note =
        "1 entry was kept because its server or drive did not answer within 2 seconds; a "
        "later run judges it once the place answers.\n";

    const ToolResult listed = RunTool({"--plugin", plugin, "list"});
    REQUIRE_EXIT(listed, 0);
    const std::vector<ListedEntry> files = ParseListOutput(listed.out)["files"];
    REQUIRE_MESSAGE(files.size() == 3, "expected 3 entries listed, got " << files.size() << "\n"
                                                                         << listed.out);
    const char* const verdicts[] = {"keep (no answer in time)", "remove (missing)", "keep"};
    for (std::size_t i = 0; i < files.size(); ++i) {
        CHECK_MESSAGE(files[i].verdict == verdicts[i], files[i].name << ": expected \"" << verdicts[i]
                                                                     << "\", got \"" << files[i].verdict
                                                                     << "\"");
    }
    CHECK_MESSAGE(listed.out.find(note) != std::string::npos, "expected \"" << note << "\", got\n"
                                                                            << listed.out);

    const ToolResult ran = RunTool({"--plugin", plugin, "run", "--backups", folder.Join("backups")});
    REQUIRE_EXIT(ran, 0);
    CHECK_MESSAGE(ran.out.find(note) != std::string::npos, "expected \"" << note << "\", got\n" << ran.out);
    // The list as it now stands names the survivors kept for want of an answer.
    const std::string marked = "  keep (no answer in time): File1\n";
    CHECK_MESSAGE(ran.out.find(marked) != std::string::npos, "expected \"" << marked << "\", got\n"
                                                                           << ran.out);
    const std::vector<std::string> expected = {Utf8(silent), Utf8(kept)};
    CHECK_MESSAGE(ListNow(ReadLists(CurrentUser()).files) == expected,
                  "expected the silent entry kept in place and the gone one removed");
}
