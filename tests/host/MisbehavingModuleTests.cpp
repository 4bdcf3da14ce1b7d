// A module that meddles, escapes the preview, crashes or throws: every way
// out of run and list tells the truth about the lists, and leaves no preview
// copy behind.

#include "backups/BackupStore.h"
#include "RecentListsFixture.h"
#include "ScratchRegistry.h"
#include "TempFolder.h"
#include "text/TextConversion.h"
#include "ToolProcess.h"

#include <windows.h>

#include <doctest.h>

#include <string>
#include <vector>

using namespace hosttest;

namespace {

/// Sets an environment variable the child inherits, and removes it again.
class ChildVariable {
public:
    ChildVariable(const wchar_t* name, const std::wstring& value) : _name(name) {
        REQUIRE(SetEnvironmentVariableW(name, value.c_str()));
    }
    ~ChildVariable() { SetEnvironmentVariableW(_name, nullptr); }
    ChildVariable(const ChildVariable&) = delete;
    ChildVariable& operator=(const ChildVariable&) = delete;

private:
    const wchar_t* _name;
};

}  // namespace

TEST_CASE("run tells the truth when something fails after the lists were cleaned") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string meddling = testing::ProgramFolder() + "\\host_meddling_plugin.dll";
    // Its command gets past the preview's redirection and removes the real File1.
    const std::string escaping = testing::ProgramFolder() + "\\host_escaping_plugin.dll";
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
        INFO((c.meddle ? c.meddle : "a module reaching the real lists in the preview"));
        const std::string backups = folder.Join("backups");
        testing::RemoveTree(backups);
        SetLists(Lists({Text(L"File1", L"C:\\one.txt"), Text(L"File2", L"C:\\two.txt")}, {}));
        const ListsSnapshot before = ReadRealLists();
        ToolResult ran;
        {
            const ChildVariable meddle(L"LUMVANE_TEST_MEDDLE",
                                       AnsiToWide(std::string(c.meddle ? c.meddle : "none") + ":" + backups));
            ran = RunTool({"--plugin", c.meddle ? meddling : escaping, "run", "--backups", backups});
        }
        CHECK_EXIT(ran, c.exitCode);
        for (const char* text : c.said) {
            CHECK_MESSAGE((ran.out + ran.err).find(text) != std::string::npos, "expected \""
                                                                                   << text << "\", got\n"
                                                                                   << ran.out << ran.err);
        }
        if (c.exitCode == 4) {
            CHECK_MESSAGE((ran.out + ran.err).find("nothing was changed") == std::string::npos,
                          "expected no word of nothing changed, got\n"
                              << ran.out << ran.err);
        }
        // What it said was changed was changed: File1 is gone.
        const ListsSnapshot after = ReadRealLists();
        CHECK_MESSAGE((!after.files.Find(L"File1") && after.files.Find(L"File2")),
                      "expected the command's change in the registry");
        if (!c.undoable) continue;
        const std::vector<std::string> made = BackupFiles(backups, kRunBackupKind);
        REQUIRE_MESSAGE(made.size() == 1, "expected one backup, got " << made.size());
        CHECK_MESSAGE((ran.out + ran.err).find(AnsiAsUtf8(made[0])) != std::string::npos,
                      "expected the backup named");
        // The undo line it printed works.
        const ToolResult undone = RunTool({"restore", "--force", "--backups", backups, made[0]});
        CHECK_EXIT(undone, 0);
        CHECK_MESSAGE(ReadRealLists() == before, "expected the lists as they were");
        testing::RemoveTree(backups);
    }
}

TEST_CASE(
    "a module whose command crashes or throws leaves no preview copy, in either language; one left by a "
    "crash is removed") {
    SavedRecentLists saved;
    SetLists(Lists({Text(L"File1", L"C:\\gone.txt")}, {}));
    const ListsSnapshot before = ReadRealLists();
    REQUIRE_FALSE(testing::KeyExists(HKEY_CURRENT_USER, "Software\\Lumvane"));
    const std::string crashing = testing::ProgramFolder() + "\\host_crashing_plugin.dll";
    struct Case {
        const char* failure;
        const char* command;
        unsigned long exitCode;
        std::string english;  // on stderr
        std::string japanese;
    };
    // On x86 a C++ exception the module's own runtime cannot unwind past its
    // export ends in abort(). On x64 table-based unwinding carries it across
    // the export into lumvane-host, which catches it and, finding the lists
    // as they were, says so.
    constexpr bool kThrowReachesTool = sizeof(void*) == 8;
    const std::string crashedOnCopy =
        "the module's command crashed (exception 0xC0000005) while it ran on the "
        "preview copy; the real lists were not touched";
    const std::string crashedOnCopyJapanese =
        "モジュールのコマンドがプレビュー用のコピーで実行中にクラッシュしました (例外 0xC0000005)。"
        "実際の一覧には触れていません";
    const std::string threwOnCopy =
        kThrowReachesTool
            ? "the module's command on the preview copy ended with an exception it did not handle"
            : "the module's command aborted the program while it ran on the preview copy; the "
              "real lists were not touched";
    const std::string threwOnCopyJapanese =
        kThrowReachesTool
            ? "プレビュー用のコピーで実行したモジュールのコマンドが、処理されない例外で終了しました"
            : "モジュールのコマンドがプレビュー用のコピーで実行中にプログラムを中止しました。"
              "実際の一覧には触れていません";
    const std::vector<Case> cases = {
        {"crash", "list", 1, crashedOnCopy, crashedOnCopyJapanese},
        {"crash", "run", 1, crashedOnCopy, crashedOnCopyJapanese},
        {"throw", "list", 1, threwOnCopy, threwOnCopyJapanese},
        {"throw", "run", 1, threwOnCopy, threwOnCopyJapanese},
        // Past the preview the real lists may have changed: exit 4, with the backup and its undo.
        {"crash-real", "run", 4,
         "the module's command crashed (exception 0xC0000005) while it ran on the real recent lists, which "
         "may have been changed. The lists as they were are in ",
         "モジュールのコマンドが実際の最近使ったファイル／フォルダーの一覧で実行中にクラッシュしました (例外 "
         "0xC0000005)。一覧が変更されている可能性があります。変更前の一覧は "},
        kThrowReachesTool
            ? Case{"throw-real", "run", 1,
                   "the module's command ended with an exception it did not handle; nothing was changed",
                   "モジュールのコマンドが、処理されない例外で終了しました。何も変更されていません"}
            : Case{"throw-real", "run", 4,
                   "the module's command aborted the program while it ran on the real recent lists, which "
                   "may "
                   "have been changed. The lists as they were are in ",
                   "モジュールのコマンドが実際の最近使ったファイル／フォルダーの一覧で実行中にプログラムを中"
                   "止しました。"
                   "一覧が変更されている可能性があります。変更前の一覧は "},
    };
    for (const Case& c : cases) {
        for (const char* language : {"en", "ja"}) {
            INFO(c.failure << " " << c.command << " --lang " << language);
            ToolResult result;
            {
                const ChildVariable failure(L"LUMVANE_TEST_FAILURE", AnsiToWide(c.failure));
                std::vector<std::wstring> arguments = {L"--lang", AnsiToWide(language), L"--plugin",
                                                       AnsiToWide(crashing), AnsiToWide(c.command)};
                // Only run uses a backup folder; the others refuse the option.
                if (std::string(c.command) == "run")
                    arguments.insert(arguments.end(),
                                     {L"--backups", AnsiToWide(testing::ProgramFolder() + "\\none")});
                result = RunToolAsGiven(arguments);
            }
            CHECK_EXIT(result, c.exitCode);
            const std::string& said = std::string(language) == "ja" ? c.japanese : c.english;
            CHECK_MESSAGE(result.err.find(said) != std::string::npos, "got " << result.err);
            if (c.exitCode == 4)
                CHECK_MESSAGE(result.err.find("\n  lumvane-host restore --force \"") != std::string::npos,
                              "expected the undo line, got " << result.err);
            CHECK_MESSAGE(ReadRealLists() == before, "expected the real lists untouched");
            CHECK_MESSAGE(!testing::KeyExists(HKEY_CURRENT_USER, "Software\\Lumvane"),
                          "expected no preview copy left below HKEY_CURRENT_USER\\Software\\Lumvane");
            testing::RemoveTree(testing::ProgramFolder() + "\\none");
        }
    }

    // A copy a crashed run left behind (its process is gone) goes at the next start.
    testing::CreateKey(HKEY_CURRENT_USER, "Software\\Lumvane\\Preview-99999996-1");
    const ToolResult listed = RunTool({"list"});
    CHECK_EXIT(listed, 0);
    CHECK_MESSAGE(!testing::KeyExists(HKEY_CURRENT_USER, "Software\\Lumvane"),
                  "expected the copy left by a crashed run removed, with its parent");
}
