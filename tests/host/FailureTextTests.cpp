// A failure's last line in the tool's language: the same failure, exit code
// and outcome in English and in Japanese, its paths and system texts filled
// in as they are.

#include "commands/Commands.h"
#include "text/HostError.h"
#include "text/Outcome.h"
#include "text/ShownText.h"
#include "text/SystemErrorText.h"

#include <windows.h>

#include <doctest.h>

#include <functional>
#include <string>

namespace {

/// A folder of its own below the temporary folder, removed with what it holds.
class TemporaryFolder {
public:
    // The process id in the name keeps test programs running side by side apart. Within one
    // process each object gets the same path, so one folder must be gone before the next is made;
    // here each test case holds one as a local, and the end of its scope sees to that.
    TemporaryFolder() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        _path = std::wstring(temp) + L"lumvane-failure-texts-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(_path.c_str(), nullptr);
    }
    // RemoveDirectoryW removes only an empty folder, so the files go first. Only files made
    // through Holding are known here; a file that something else puts in the folder would keep it
    // from being removed.
    ~TemporaryFolder() {
        for (const std::wstring& file : _files) DeleteFileW(file.c_str());
        RemoveDirectoryW(_path.c_str());
    }
    // A copy would carry the same path and file list, and the first of the two to be destroyed
    // would delete the files under the other.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Builds the path without touching the disk, which is how the tests get names of things that
    // are not there.
    std::wstring PathOf(const std::wstring& name) const { return _path + L"\\" + name; }
    /// A file named `name` holding `bytes`.
    std::wstring Holding(const std::wstring& name, const std::string& bytes) {
        std::wstring path = PathOf(name);
        // CREATE_ALWAYS replaces a file of the same name. The share mode of 0 lets nobody else
        // open the file until the handle is closed.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        DWORD written = 0;
        // The bytes go out as given, with no byte-order mark added and no line ends converted, so
        // a test decides exactly what the command will read.
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // Closed before the path is handed out: with the handle still open, the command under test
        // would meet a sharing violation instead of the content.
        CloseHandle(file);
        _files.push_back(path);
        return path;
    }

private:
    std::wstring _path;
    std::vector<std::wstring> _files;
};

// Fills in what a case needs and leaves the other fields at their Options defaults. The language
// is not set here, because EndingOf runs the same options once for each language.
Options Asking(Command command, const std::wstring& plugin, const std::wstring& backups = {},
               const std::wstring& file = {}) {
    Options options;
    options.command = command;
    options.plugin = plugin;
    options.backups = backups;
    options.file = file;
    return options;
}

/// What a command's failure would end the run with.
struct Ending {
    int exitCode = 0;
    ListsLeft left = ListsLeft::Untouched;
    std::string line;
};

// Runs the command and turns the HostFailure it throws into values that can be compared. The
// options come by value, so setting the language leaves the case's own copy as it was. An
// exception of another type is not caught and fails the test case. A command that returns,
// whatever its exit code, reaches FAIL, which throws, so the return after it is never reached.
Ending EndingOf(const std::function<int(const Options&)>& command, Options options, Language language) {
    options.language = language;
    try {
        command(options);
    } catch (const HostFailure& failure) {
        return Ending{failure.ExitCode(), failure.Left(), FailureText(failure, language)};
    }
    FAIL("expected the command to fail");
    return {};
}

}  // namespace

TEST_CASE("a failure's last line is Japanese when the tool speaks Japanese, with the same exit code") {
    TemporaryFolder folder;
    // Neither this folder nor Missing.dll is ever created; the first and third cases depend on
    // that.
    const std::wstring noFolder = folder.PathOf(L"no such folder");
    const std::wstring noModule = folder.PathOf(L"Missing.dll");
    // This file exists but is no module, so loading it fails with error 193 rather than with
    // "module not found", and the expected text differs from that for Missing.dll.
    const std::wstring textModule = folder.Holding(L"Text.dll", "not a module at all\r\n");
    // Ten plain ASCII bytes. The first two are "RE", not a UTF-16 byte-order mark, and that is the
    // reason the expected message gives for refusing the file.
    const std::wstring damaged = folder.Holding(L"damaged.reg", "REGEDIT4\r\n");
    struct Case {
        const char* what;
        std::function<int(const Options&)> command;
        Options options;
        std::string english;
        std::string japanese;
    };
    // The system's own text for a module not found; Windows' LoadLibrary gives ERROR_MOD_NOT_FOUND.
    const std::string notFound = Said(SystemError(ERROR_MOD_NOT_FOUND), Language::English);
    // The expected lines are built with the same functions the tool has for system texts, so this
    // test checks where the text stands in the sentence and not how Windows words it.
    const std::string notFoundJapanese = Said(SystemError(ERROR_MOD_NOT_FOUND), Language::Japanese);
    // Each english and japanese text is the whole last line, compared for equality, so a change of
    // wording, punctuation or spacing in the tool's messages has to be made here too.
    const Case cases[] = {
        {"restore, with no backup in the folder", RestoreCommand, Asking(Command::Restore, {}, noFolder),
         "no backup in " + ShownText(noFolder) + " (\"lumvane-host run\" makes one); nothing was changed",
         ShownText(noFolder) + " にバックアップがありません (\"lumvane-host run\" で作成されます)。"
                               "何も変更されていません"},
        {"restore of a file that is not a backup, the reason said in the same language", RestoreCommand,
         Asking(Command::Restore, {}, noFolder, damaged),
         ShownText(damaged) +
             " is not an intact Lumvane backup: not UTF-16 text with a byte-order mark, as a backup is "
             "written; nothing was changed",
         ShownText(damaged) +
             " は完全な Lumvane のバックアップではありません: バックアップの書式であるバイト オーダー マーク"
             "付きの UTF-16 テキストではありません。何も変更されていません"},
        {"info, with no module there", InfoCommand, Asking(Command::Info, noModule),
         "cannot load the plug-in module " + ShownText(noModule) + ": " + notFound +
             ". There is no such file: put Lumvane.dll (of this lumvane-host's width) beside "
             "lumvane-host.exe, or give its path with --plugin PATH; nothing was changed",
         "プラグイン モジュール " + ShownText(noModule) + " を読み込めません: " + notFoundJapanese +
             "。そのファイルはありません。この lumvane-host と同じビット数の Lumvane.dll を lumvane-host.exe "
             "と同じフォルダーに置くか、--plugin PATH でパスを指定してください。何も変更されていません"},
        {"info, with a module that is no module", InfoCommand, Asking(Command::Info, textModule),
         "cannot load the plug-in module " + ShownText(textModule) +
             ": it is not a DLL this program can load (not a Windows module, one for another processor, or a "
             "damaged one) (error 193); nothing was changed",
         "プラグイン モジュール " + ShownText(textModule) +
             " を読み込めません: このプログラムが読み込める DLL ではありません (Windows "
             "のモジュールではないか、"
             "別のプロセッサ用か、壊れています) (エラー 193)。何も変更されていません"},
    };
    // Each case runs twice on the same folder. That works because these failures change nothing,
    // so the Japanese run meets the same state as the English one.
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const Ending english = EndingOf(c.command, c.options, Language::English);
        const Ending japanese = EndingOf(c.command, c.options, Language::Japanese);
        CHECK(english.line == c.english);
        CHECK(japanese.line == c.japanese);
        CHECK(english.exitCode == kExitFailed);
        CHECK(japanese.exitCode == english.exitCode);
        // What is left of the lists is compared between the two languages only; no fixed value is
        // expected here.
        CHECK(japanese.left == english.left);
    }
}

// No command runs in this test. The failure is built by hand from a phrase, an undo file and a
// message, so the recent lists are not touched and only the text made from these is checked.
TEST_CASE("the undo line after a change is said in either language, its path and command filled in") {
    TemporaryFolder folder;
    // The content is no real backup. The expected texts turn on the file being there, as the third
    // case shows with a path that was never created.
    const std::wstring backup = folder.Holding(L"recent-lists-20261219-112233.reg", "saved");
    const std::wstring gone = folder.PathOf(L"recent-lists-20261219-112234.reg");
    const std::string shown = ShownText(backup);
    // The flag in UndoFile decides whether the command has --force: true gives "restore --force",
    // false plain "restore". The message in `how` picks the words that lead up to the command.
    struct Case {
        const char* what;
        UndoFile undo;
        Message how;
        std::string english;
        std::string japanese;
    };
    // These texts hold only the part from the full stop on. The sentence before it is the same for
    // all three cases and is put in front in the loop.
    const Case cases[] = {
        {"a backup that needs --force", UndoFile{backup, true}, Message::ToUndo,
         ". The lists as they were are in " + shown + "; to undo:\n  lumvane-host restore --force \"" +
             shown + "\"\n",
         "。変更前の一覧は " + shown +
             " にあります。元に戻すには、次のコマンドを実行してください。\n"
             "  lumvane-host restore --force \"" +
             shown + "\"\n"},
        {"a backup restored as it is, with its own way of putting the lists back", UndoFile{backup, false},
         Message::ToPutBackDiscarding,
         ". The lists as they were are in " + shown + "; to put them back, discarding those changes:\n" +
             "  lumvane-host restore \"" + shown + "\"\n",
         "。変更前の一覧は " + shown +
             " にあります。それらの変更を破棄して一覧を元に戻すには、次のコマンドを実行してください。\n"
             "  lumvane-host restore \"" +
             shown + "\"\n"},
        {"a backup no longer there: no command, and why", UndoFile{gone, true}, Message::ToUndo,
         ". The lists as they were are in " + ShownText(gone) + "; to undo:\n  (none: the backup " +
             ShownText(gone) + " is no longer there, removed by another program or by hand)\n",
         "。変更前の一覧は " + ShownText(gone) +
             " にあります。元に戻すには、次のコマンドを実行してください。\n"
             "  (なし: バックアップ " +
             ShownText(gone) + " はもうありません。別のプログラムによって、または手動で削除されました)\n"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // The phrase has no arguments to fill in, so whatever differs between the cases comes from
        // the undo file and from `how`.
        const ChangedThenFailed failure(Phrase{Message::ChangedThenThrew, {}}, c.undo, c.how);
        CHECK(FailureText(failure, Language::English) ==
              "the recent lists were changed, then the module's command ended with an exception it did not "
              "handle" +
                  c.english);
        CHECK(FailureText(failure, Language::Japanese) ==
              "最近使ったファイル／フォルダーの一覧が変更された後で、モジュールのコマンドが処理されない例外で"
              "終了しました" +
                  c.japanese);
        // what() is the English, whatever the tool speaks.
        CHECK(std::string(failure.what()) == FailureText(failure, Language::English));
        CHECK(failure.ExitCode() == kExitChangedThenFailed);
        // The first test's failures leave nothing changed; this one must report the lists as
        // changed, as its sentence says.
        CHECK(failure.Left() == ListsLeft::Changed);
    }
    // The line a report ends with is the same command in Japanese.
    CHECK(UndoLine(UndoFile{backup, true}, Language::Japanese) ==
          "  lumvane-host restore --force \"" + shown + "\"\n");
}
