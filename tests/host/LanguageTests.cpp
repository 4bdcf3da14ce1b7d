// The language the tool speaks: Windows' display language (patched in
// through host_own_console's "ui=" word), --lang or /lang over it, English
// where the output cannot spell Japanese; the same outcome in either; and
// tables whose columns hold with full-width headings, words and paths.

#include "RecentListKeys.h"
#include "ListOutput.h"
#include "RecentListsFixture.h"
#include "TempFolder.h"
#include "CodePageText.h"
#include "ToolProcess.h"
#include "text/Columns.h"

#include <windows.h>

#include <doctest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

constexpr const wchar_t* kJapaneseDisplay = L"ui=1041";
constexpr const wchar_t* kEnglishDisplay = L"ui=1033";

std::string OwnConsoleHost() {
    return testing::ProgramFolder() + "\\host_own_console.exe";
}

/// The tool's code run with `words` patched in (LUMVANE_TEST_CONSOLE), Enter
/// to be read should it wait.
ToolResult RunWith(const std::wstring& words, const std::vector<std::wstring>& arguments) {
    ToolResult result = RunProgramWide(OwnConsoleHost(), arguments, {"\r\n", InputKind::File, words});
    REQUIRE_MESSAGE(result.exitCode != 97, "expected the console seam in place, got its failure");
    return result;
}

bool HasNonAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

/// Each line that is not blank and not a command line to type: it must be
/// Japanese, none left in English.
void CheckNoLineInEnglish(const std::string& text) {
    for (const std::string& line : Lines(text)) {
        if (line.empty() || line.starts_with("  lumvane-host ")) continue;
        CHECK_MESSAGE(HasNonAscii(line), "expected Japanese, got the line\n" << line << "\nin\n" << text);
    }
}

}  // namespace

TEST_CASE("under a Japanese display language every command speaks Japanese, with English's outcomes") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::wstring kept = Wide(folder.MakeFile("kept.txt").c_str());
    const auto startingLists = [&] {
        SetLists(Lists({Text(L"File1", kept), Text(L"File2", L"C:\\nowhere\\gone.txt")}, {}));
    };
    struct Step {
        const char* what;
        const wchar_t* console;  ///< words besides the display language
        std::vector<std::wstring> arguments;
        unsigned long exitCode;
        std::string japanese;  ///< somewhere in what it printed, as it says it
        std::string english;
    };
    const std::vector<Step> steps = {
        {"info", L"", {L"info"}, 0, "エクスポート関数の応答:", "What the exports answer:"},
        {"list",
         L"",
         {L"list"},
         0,
         "コマンドを実行すると、2 個の項目のうち 1 個が削除されます。まだ何も変更していません。",
         "The command would remove 1 of 2 entries. Nothing has been changed."},
        {"run",
         L"",
         {L"run"},
         0,
         "1 個の項目を削除しました。元に戻すには、次のコマンドを実行してください。",
         "Removed 1 entry. To undo:"},
        {"restore",
         L"",
         {L"restore"},
         0,
         "両方の一覧がバックアップと一致しました (1 個の変更)。",
         "Both lists now match the backup (1 change)."},
        {"run again, to be refused", L"", {L"run"}, 0, "1 個の項目を削除しました。", "Removed 1 entry."},
        // Before it, the lists are changed since the run.
        {"a refused restore",
         L"",
         {L"restore"},
         3,
         "から元に戻しませんでした: "
         "バックアップを作成したコマンドの実行後に一覧が変更されています。何も変更して"
         "いません。",
         ": the lists changed since the backup's command left them; nothing was changed."},
        {"bad usage",
         L"",
         {L"lsit"},
         2,
         "lumvane-host: 不明なコマンドです: \"lsit\" (\"list\" のことですか?)",
         "lumvane-host: unknown command \"lsit\" (did you mean \"list\"?)"},
        {"double-clicked",
         L"alone window input ",
         {},
         2,
         "lumvane-host はコマンド ライン プログラムです。単独で開いても何もしません。",
         "lumvane-host is a command-line program: it does nothing when opened by itself."},
    };
    // The lists after each step in English: in Japanese they must end the same.
    std::vector<ListsSnapshot> englishLeft;
    for (const bool japanese : {false, true}) {
        INFO(std::string(japanese ? "Japanese" : "English"));
        const std::string backups = folder.Join(japanese ? "ja" : "en");
        startingLists();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            INFO(std::string(step.what));
            if (step.exitCode == 3)
                SetList(kRecentFileListKeyW, {Text(L"File1", kept), Text(L"File2", kept)});
            std::vector<std::wstring> arguments = step.arguments;
            if (step.arguments == std::vector<std::wstring>{L"run"} ||
                step.arguments == std::vector<std::wstring>{L"restore"})
                arguments.insert(arguments.end(), {L"--backups", Wide(backups.c_str())});
            const ToolResult result = RunWith(
                std::wstring(step.console) + (japanese ? kJapaneseDisplay : kEnglishDisplay), arguments);
            CHECK_EXIT(result, step.exitCode);
            const std::string said = result.out + result.err;
            const std::string& expected = japanese ? step.japanese : step.english;
            CHECK_MESSAGE(said.find(expected) != std::string::npos, "expected\n"
                                                                        << expected << "\nin\n"
                                                                        << said);
            if (!japanese) {
                englishLeft.push_back(ReadRealLists());
                continue;
            }
            CheckNoLineInEnglish(said);
            CHECK_MESSAGE(ReadRealLists() == englishLeft[i],
                          "expected the lists as the English step left them");
        }
    }
}

TEST_CASE(
    "--lang and /lang choose over the display language; English where the output cannot spell Japanese") {
    SavedRecentLists saved;
    SetLists(Lists({}, {}));
    struct Case {
        std::wstring console;
        std::vector<std::wstring> arguments;
        unsigned long exitCode;
        std::string first;  ///< the first line of the standard output starts so ...
        std::string last;   ///< ... or, for bad usage, the standard error's last line is this
    };
    const std::string english = "Recent file list  (";
    const std::string japanese = "最近使ったファイルの一覧  (";
    const std::vector<Case> cases = {
        {kJapaneseDisplay, {L"list"}, 0, japanese, ""},
        {kEnglishDisplay, {L"list"}, 0, english, ""},
        {L"ui=2052", {L"list"}, 0, english, ""},  // Chinese: English, as for every language but Japanese
        {kJapaneseDisplay, {L"--lang", L"en", L"list"}, 0, english, ""},
        {kJapaneseDisplay, {L"list", L"/LANG", L"En"}, 0, english, ""},
        {kEnglishDisplay, {L"--lang", L"ja", L"list"}, 0, japanese, ""},
        {kEnglishDisplay, {L"/lang", L"JA", L"list"}, 0, japanese, ""},
        {kEnglishDisplay, {L"--lang", L"ja", L"--help"}, 0, "使い方: lumvane-host ", ""},
        {kJapaneseDisplay, {L"--help", L"/lang", L"en"}, 0, "usage: lumvane-host ", ""},
        {kJapaneseDisplay, {L"--lang", L"--help"}, 0, "使い方: lumvane-host ", ""},
        {kEnglishDisplay,
         {L"--lang", L"ja", L"info", L"--plugin", Wide(ModulePath().c_str())},
         0,
         "名前  ",
         ""},
        // A file or pipe in a code page without Japanese gets English; one with it gets Japanese in it.
        {L"ui=1041 cp=1252", {L"list"}, 0, english, ""},
        {L"ui=1041 cp=437", {L"--lang", L"ja", L"list"}, 0, english, ""},
        {L"ui=1041 cp=65001", {L"list"}, 0, japanese, ""},
        {L"ui=1041 cp=932", {L"list"}, 0, testing::InCodePage(Wide(japanese.c_str()), 932), ""},
        // Bad usage of --lang, in the catalogue, said in the language the line would otherwise get.
        {kEnglishDisplay,
         {L"--lang", L"jp", L"list"},
         2,
         "",
         "lumvane-host: unknown language \"jp\" for --lang (did you mean \"ja\"?)"},
        {kJapaneseDisplay,
         {L"--lang", L"jp", L"list"},
         2,
         "",
         "lumvane-host: --lang の言語が不明です: \"jp\" (\"ja\" のことですか?)"},
        {kJapaneseDisplay,
         {L"list", L"/Lang", L"english"},
         2,
         "",
         "lumvane-host: /Lang の言語が不明です: \"english\" (ja または en を指定してください)"},
        {kJapaneseDisplay,
         {L"list", L"/lang"},
         2,
         "",
         "lumvane-host: /lang には言語を指定してください (日本語は ja、英語は en)"},
        {kEnglishDisplay,
         {L"--lang", L"ja", L"--lang", L"en", L"list"},
         2,
         "",
         "lumvane-host: --lang が 2 回指定されています"},
        // Another mistake on the line is said in the language it asks for.
        {kJapaneseDisplay,
         {L"--lang", L"en", L"lsit"},
         2,
         "",
         "lumvane-host: unknown command \"lsit\" (did you mean \"list\"?)"},
        // Every command takes it: none refuses it as an option it does not use.
        {kJapaneseDisplay,
         {L"run", L"--lang", L"en", L"--force"},
         2,
         "",
         "lumvane-host: --force is not used by run (it is for restore only)"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::wstring& argument : c.arguments) shown += " " + Utf8(argument);
        INFO(Utf8(c.console) << ":" << shown);
        const ToolResult result = RunWith(c.console, c.arguments);
        CHECK_EXIT(result, c.exitCode);
        if (!c.first.empty()) {
            CHECK_MESSAGE(result.out.starts_with(c.first), "expected the output to begin\n"
                                                               << c.first << "\ngot\n"
                                                               << result.out << result.err);
        }
        if (!c.last.empty()) {
            const std::vector<std::string> lines = Lines(result.err);
            CHECK_MESSAGE((!lines.empty() && lines.back() == c.last), "expected the last line\n"
                                                                          << c.last << "\ngot\n"
                                                                          << result.err);
            CHECK_MESSAGE(result.out.empty(), "expected nothing on stdout, got\n" << result.out);
        }
    }
}

namespace {

/// The console column at which the first of `cells` starts in `line`; npos
/// when it holds none.
std::size_t CellColumn(const std::string& line, const std::vector<std::string>& cells) {
    std::size_t at = std::string::npos;
    for (const std::string& cell : cells) at = std::min(at, line.find(cell));
    return at == std::string::npos ? at : ColumnsOf(line.substr(0, at));
}

/// In each table of `out` (its rows indented under a heading), every row
/// holding one of `cells` has it start at the same column; the number of
/// rows compared so.
int CheckColumns(const std::string& out, const std::vector<std::string>& cells) {
    int compared = 0;
    std::size_t column = std::string::npos;
    std::string first;
    for (const std::string& line : Lines(out)) {
        if (!line.starts_with("  ")) {
            column = std::string::npos;
            continue;
        }
        const std::size_t at = CellColumn(line, cells);
        if (at == std::string::npos) continue;
        if (column == std::string::npos) {
            column = at;
            first = line;
            continue;
        }
        CHECK_MESSAGE(at == column, "expected the rows' last cells in one column:\n"
                                        << first << "\n"
                                        << line);
        ++compared;
    }
    return compared;
}

}  // namespace

TEST_CASE("tables keep their columns with Japanese headings, words, names and paths") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::wstring data = folder.MakeFolder(Wide("データ"));
    const std::wstring memo = folder.MakeFile(Wide("データ\\メモ.txt"));
    const std::wstring gone = Wide("C:\\なし\\消えた.txt");
    const std::wstring note = Wide("最近のメモ");
    const std::wstring noteData = Wide("メモの値");
    const std::vector<std::string> cells = {Utf8(data), Utf8(gone), Utf8(noteData)};
    for (const char* language : {"ja", "en"}) {
        INFO(std::string(language));
        const std::wstring lang = Wide(language);
        const std::wstring backups = Wide(folder.Join(language).c_str());
        SetLists(Lists({Text(L"File1", memo), Text(L"File2", gone), Text(L"File3", memo),
                        Text(L"File4", gone), Text(L"File5", memo), Text(L"File6", data)},
                       {Text(L"File1", memo), Text(L"File2", gone), Text(L"File3", data)}));
        // Rows compared with each table's first: list's six and three; run's four
        // removed files and two folders, each for another reason, then the two
        // files and one folder left.
        const ToolResult listed = RunToolAsGiven({L"--lang", lang, L"list"});
        CHECK_EXIT(listed, 0);
        CHECK(CheckColumns(listed.out, cells) == 5 + 2);
        const ToolResult run = RunToolAsGiven({L"--lang", lang, L"run", L"--backups", backups});
        CHECK_EXIT(run, 0);
        CHECK(CheckColumns(run.out, cells) == 3 + 1 + 1 + 0);
        // A value of a full-width name put in place of File2 since: restore --force
        // shows both in what it discards (2 rows), then puts back five files and
        // removes it (6), and changes one folder and puts back two (3).
        SetList(kRecentFileListKeyW, {Text(L"File1", memo), Text(note, noteData)});
        const ToolResult restored =
            RunToolAsGiven({L"--lang", lang, L"restore", L"--force", L"--backups", backups});
        CHECK_EXIT(restored, 0);
        CHECK(CheckColumns(restored.out, cells) == 1 + 5 + 2);
        if (std::string(language) == "ja")
            CHECK_MESSAGE(restored.out.find(Utf8(note)) != std::string::npos, "got\n" << restored.out);
    }
    // info's labels: the values start in one column.
    const ToolResult info = RunToolAsGiven({L"--lang", L"ja", L"info"});
    CHECK_EXIT(info, 0);
    std::size_t column = std::string::npos;
    for (const std::string& line : Lines(info.out)) {
        const std::size_t gap = line.find("  ", 2);
        if (gap == std::string::npos) continue;  // a heading, or none
        const std::size_t at = ColumnsOf(line.substr(0, line.find_first_not_of(' ', gap)));
        if (column == std::string::npos) column = at;
        CHECK_MESSAGE(at == column, "expected the value in column " << column << ":\n" << line);
    }
}
