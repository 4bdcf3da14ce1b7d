// What lumvane-host does with the mistakes a new user makes: typos, other
// case, the usual help words (also where an option's value is expected),
// Windows' "/name" spellings, no arguments (in a console window of its own,
// as from Explorer, and in a Command Prompt's), a module not there, options
// a command does not use, and an editor left running; and when it waits for
// Enter before its window closes.

#include "RecentListKeys.h"
#include "ListOutput.h"
#include "RecentListsFixture.h"
#include "TempFolder.h"
#include "ToolProcess.h"

#include <windows.h>

#include <doctest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

// Compared as the beginning of a first line, both for help on stdout and for a refused command
// line on stderr. A new option in the tool's usage line has to be added here as well.
constexpr const char* kUsageLine =
    "usage: lumvane-host [--plugin PATH] [--backups DIR] [--keep N] [--force] [--lang ja|en] COMMAND";
// The end of the help's last line, not the whole of it, so it starts in the middle of a sentence.
// Seeing it shows that the help was printed to its end.
constexpr const char* kHelpLastLine =
    "(<e9>, <U+30E1>); with no console at all, UTF-8 without a byte-order mark.";
// Used in three ways: as the end of a last line, as a whole last line on the other stream, and as
// text to look for anywhere in the output.
constexpr const char* kPressEnter = "Press Enter to close this window.";

// Empty text may give no lines at all, and front() on an empty vector is undefined. The empty
// string returned instead fails a comparison with a non-empty expected beginning, so the test
// reports it instead of crashing.
std::string FirstLine(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    return lines.empty() ? std::string() : lines.front();
}

std::string LastLine(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    return lines.empty() ? std::string() : lines.back();
}

#ifdef _WIN64
// The width of the test program itself. The expected version lines use it for the tool and the
// module, so all three have to be built for the same width.
constexpr const char* kWidth = "64-bit";
#else
constexpr const char* kWidth = "32-bit";
#endif

// The program run in place of the plain tool wherever a case needs a console of its own. The tests
// take its exit code 97 to mean that the console could not be set up as asked, and not as an
// answer of the tool.
std::string OwnConsoleHost() {
    return testing::ProgramFolder() + "\\host_own_console.exe";
}

}  // namespace

TEST_CASE("the tool's forgiving paths: exit code, first and last lines of what it prints") {
    testing::TempFolder folder;
    // Nothing puts a file of this name into the folder, so the path is sure to name no module,
    // while its file name is still the usual one.
    const std::string missing = folder.Join("Lumvane.dll");
    // The tool prints UTF-8, as this source is written.
    const std::string name =
        "Name                最近使ったファイルから存在しないファイルを削除する（Lumvane）";
    // One command line and what must come of it. Only the first and last lines of the answer are
    // compared, so the text between them may change without touching the table.
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        // True runs the program from OwnConsoleHost with an Enter waiting on its input; false runs
        // the tool itself.
        bool consoleOfItsOwn;
        unsigned long exitCode;
        // The stream that carries the answer; the other must be empty unless
        // `otherLast` names its last line.
        bool onErr;
        std::string first;  // the first line starts with this
        std::string last;   // the last line ends with this
        std::string otherLast;
    };
    // Shared by two cases: the same typo has to end with the same line on stderr whether or not
    // the tool then waits for Enter.
    const std::string typo = "lumvane-host: unknown command \"lsit\" (did you mean \"list\"?)";
    // In this table exit code 0 goes with an answer, 1 with a failure after the command line was
    // accepted, and 2 with a command line that asks for nothing the tool can do. Code 2 goes with
    // stderr except when the tool is opened by itself in its own console, where the explanation is
    // expected on stdout.
    const std::vector<Case> cases = {
        {"a typo of a command", {"lsit"}, false, 2, true, kUsageLine, typo, ""},
        {"a swap in a command",
         {"rnu"},
         false,
         2,
         true,
         kUsageLine,
         "lumvane-host: unknown command \"rnu\" (did you mean \"run\"?)",
         ""},
        {"a word near no command",
         {"frobnicate"},
         false,
         2,
         true,
         kUsageLine,
         "lumvane-host: unknown command \"frobnicate\"",
         ""},
        {"a typo of an option",
         {"--plugn", "x.dll", "info"},
         false,
         2,
         true,
         kUsageLine,
         "lumvane-host: unknown option --plugn (did you mean \"--plugin\"?)",
         ""},
        {"a command in capitals",
         {"INFO"},
         false,
         0,
         false,
         name,
         "QueryStatus         TRUE, checked flag FALSE",
         ""},
        {"a command and option in other case",
         {"--Plugin", ModulePath(), "Info"},
         false,
         0,
         false,
         name,
         "QueryStatus         TRUE, checked flag FALSE",
         ""},
        {"-?", {"-?"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"/help", {"/help"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"help", {"help"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"HELP", {"HELP"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"/?", {"/?"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"--help before a mistake", {"--help", "--bogus"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"--help after a mistake", {"--bogus", "--help"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"--help after a typo", {"lsit", "--help"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"--help after a bad count",
         {"run", "--keep", "0", "-h"},
         false,
         0,
         false,
         kUsageLine,
         kHelpLastLine,
         ""},
        // A help word where an option's value or FILE is expected is still help: nothing is done.
        {"help as --backups' value of run",
         {"run", "--backups", "--help"},
         false,
         0,
         false,
         kUsageLine,
         kHelpLastLine,
         ""},
        {"/? as --backups' value of restore",
         {"restore", "--backups", "/?"},
         false,
         0,
         false,
         kUsageLine,
         kHelpLastLine,
         ""},
        {"-h as --plugin's value",
         {"--plugin", "-h", "info"},
         false,
         0,
         false,
         kUsageLine,
         kHelpLastLine,
         ""},
        {"/h as --keep's value", {"run", "--keep", "/h"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"help after list", {"list", "help"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"help as restore's FILE", {"restore", "help"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"/HELP after restore's FILE",
         {"restore", "x.reg", "/HELP"},
         false,
         0,
         false,
         kUsageLine,
         kHelpLastLine,
         ""},
        // Windows' spellings.
        {"/plugin, in capitals",
         {"/PLUGIN", ModulePath(), "info"},
         false,
         0,
         false,
         name,
         "QueryStatus         TRUE, checked flag FALSE",
         ""},
        {"/force before its command",
         {"/force", "restore", "/backups", folder.Join("none")},
         false,
         1,
         true,
         "lumvane-host: no backup in ",
         "(\"lumvane-host run\" makes one); nothing was changed",
         ""},
        {"a typo of a / option",
         {"restore", "/forse"},
         false,
         2,
         true,
         kUsageLine,
         "lumvane-host: unknown option /forse (did you mean \"/force\"?)",
         ""},
        {"a / word that is no option",
         {"restore", "/x"},
         false,
         2,
         true,
         kUsageLine,
         "lumvane-host: unknown option /x",
         ""},
        {"a / option given twice",
         {"restore", "/force", "--Force"},
         false,
         2,
         true,
         kUsageLine,
         "lumvane-host: --force is given twice",
         ""},
        {"an option as --backups' value",
         {"run", "--backups", "/force"},
         false,
         2,
         true,
         kUsageLine,
         "lumvane-host: --backups needs a path",
         ""},
        {"--version",
         {"--version"},
         false,
         0,
         false,
         "lumvane-host  1.00 (" + std::string(kWidth) + ")  ",
         "\\Lumvane.dll",
         ""},
        {"/V with a module and a command",
         {"list", "/V", "/plugin", ModulePath()},
         false,
         0,
         false,
         "lumvane-host  1.00 (",
         "module        1.00 (" + std::string(kWidth) + ")  " + AnsiAsUtf8(ModulePath()),
         ""},
        {"-v of a module not there",
         {"-v", "--plugin", missing},
         false,
         1,
         true,
         "lumvane-host: there is no plug-in module " + AnsiAsUtf8(missing),
         "give its path with --plugin PATH; nothing was changed",
         "lumvane-host  1.00 (" + std::string(kWidth) + ")  " + AnsiAsUtf8(ToolPath())},
        {"help wins over the version", {"-v", "-h"}, false, 0, false, kUsageLine, kHelpLastLine, ""},
        {"restore of an empty name",
         {"restore", ""},
         false,
         2,
         true,
         kUsageLine,
         "lumvane-host: restore was given an empty file name (leave FILE out for the newest backup)",
         ""},
        {"no arguments in a shared console",
         {},
         false,
         2,
         true,
         kUsageLine,
         "lumvane-host: no command given",
         ""},
        {"no arguments in a console of its own",
         {},
         true,
         2,
         false,
         "lumvane-host is a command-line program: it does nothing when opened by itself.",
         kPressEnter,
         ""},
        {"a command in a console of its own", {"info"}, true, 0, false, name, kPressEnter, ""},
        {"a typo in a console of its own", {"lsit"}, true, 2, true, kUsageLine, typo, kPressEnter},
        {"a module not there",
         {"--plugin", missing, "info"},
         false,
         1,
         true,
         "lumvane-host: cannot load the plug-in module " + AnsiAsUtf8(missing) + ": ",
         "There is no such file: put Lumvane.dll (of this lumvane-host's width) beside lumvane-host.exe, or "
         "give its path with --plugin PATH; nothing was changed",
         ""},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        std::vector<std::wstring> arguments;
        // The arguments are ANSI strings, since some are paths such as ModulePath(). They go
        // through UTF-8 to UTF-16 so that a path with letters outside ASCII reaches the tool
        // unchanged.
        for (const std::string& argument : c.arguments)
            arguments.push_back(Wide(AnsiAsUtf8(argument).c_str()));
        // The "\r\n" is there for a tool that waits for Enter: it finds the key already typed and
        // ends, so these cases do not hang.
        const ToolResult result =
            c.consoleOfItsOwn ? RunProgramWide(OwnConsoleHost(), arguments, "\r\n") : RunToolWide(arguments);
        // Checked before the exit code and stopping the test case, because after a failed set-up
        // the output says nothing about the tool.
        REQUIRE_MESSAGE(result.exitCode != 97, "expected the console seam in place, got its failure");
        CHECK_EXIT(result, c.exitCode);
        // The answer is looked for only on the stream the case names, so correct text on the wrong
        // stream fails too.
        const std::string& answer = c.onErr ? result.err : result.out;
        const std::string& other = c.onErr ? result.out : result.err;
        // Only the beginning is compared because a line can go on with text the table does not
        // fix. For a module not there, Windows' own error text follows the "\": \"" after the
        // path.
        CHECK_MESSAGE(FirstLine(answer).starts_with(c.first), "expected the first line to begin\n"
                                                                  << c.first << "\ngot\n"
                                                                  << FirstLine(answer));
        // An ending is enough here: for --version the case knows that the last line ends in
        // "\\Lumvane.dll" but not the folder before it.
        CHECK_MESSAGE(LastLine(answer).ends_with(c.last), "expected the last line to end\n"
                                                              << c.last << "\ngot\n"
                                                              << LastLine(answer));
        // With no otherLast the other stream must be wholly empty. With one, its last line must
        // match exactly: the typo in a console of its own has its error on stderr and the prompt
        // on stdout.
        if (c.otherLast.empty()) {
            CHECK_MESSAGE(other.empty(), "expected nothing on the other stream, got\n" << other);
        } else {
            CHECK_MESSAGE(LastLine(other) == c.otherLast, "expected the other stream to end\n"
                                                              << c.otherLast << "\ngot\n"
                                                              << other);
        }
    }
}

TEST_CASE("the tool waits for Enter only when alone in a console window of its own") {
    // The console's answers are patched (host_own_console); a terminal under
    // Wine, a real pseudo-console, is tested apart (terminal_wait.py).
    struct Case {
        // `console` lists in words what the patched console is to answer, and `input` is what the
        // program really gets as standard input. The two are independent: a file with the word
        // "input" is meant to pass for a console's input, and the same file without it is not.
        const char* what;
        const wchar_t* console;
        InputKind input;
        bool waits;
    };
    // A wait needs "alone", "window" and "input" together. Each later case lacks one of them or
    // has "hidden-window" instead of "window", so a tool that drops one of the conditions fails at
    // least one case.
    const std::vector<Case> cases = {
        {"a console window of its own, as double-clicked", L"alone window input", InputKind::File, true},
        {"alone in a terminal's pseudo-console, its window not shown", L"alone hidden-window input",
         InputKind::File, false},
        {"alone in a console without a window", L"alone input", InputKind::File, false},
        {"a console window shared with a Command Prompt", L"window input", InputKind::File, false},
        {"input from a pipe", L"alone window", InputKind::Pipe, false},
        {"input from a file", L"alone window", InputKind::File, false},
        {"input closed", L"alone window", InputKind::Closed, false},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.what));
        // Enter is there to be read, so a wrong wait ends too, and shows.
        const ToolResult result = RunProgramWide(OwnConsoleHost(), {L"info"}, {"\r\n", c.input, c.console});
        REQUIRE_MESSAGE(result.exitCode != 97, "expected the console seam in place, got its failure");
        CHECK_EXIT(result, 0);
        // The exit code is 0 with or without a wait, so the prompt on stdout is the only sign of
        // it.
        const bool waited = result.out.find(kPressEnter) != std::string::npos;
        CHECK_MESSAGE(waited == c.waits, "expected " << (c.waits ? "a" : "no") << " wait for Enter, got\n"
                                                     << result.out);
    }
}

TEST_CASE("a console of its own: the tool waits for Enter before its window closes") {
    // The input is a pipe the test writes Enter into only once the prompt is
    // shown: until then the tool must still be running.
    testing::TempFolder folder;
    // The TRUE makes handles created with this structure inheritable, which the child needs for
    // its standard input and output.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    REQUIRE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    // The write end stays with the test alone. If the child inherited a copy, its input would stay
    // open through its own handle and could never come to an end.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    const std::string outPath = folder.Join("out");
    // Shared for reading and writing because printed() opens the same file again while the child
    // still has it open to write.
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    REQUIRE(out != INVALID_HANDLE_VALUE);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = out;
    // Both output streams go through one handle and so one file position; they follow each other
    // in the file rather than overwrite each other.
    startup.hStdError = out;
    PROCESS_INFORMATION process{};
    std::string commandLine = "\"" + OwnConsoleHost() + "\"";
    // The standard handles reach the child only with inheritance on, hence the TRUE.
    // DETACHED_PROCESS keeps it from sharing the test's console. CreateProcess wants a command
    // line it may write to, so it gets the string's own buffer.
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                                        nullptr, nullptr, &startup, &process);
    // The child has its own copies by now. With the test's read end closed, a write to the pipe
    // after the child has ended fails instead of filling a pipe nobody reads.
    CloseHandle(readEnd);
    CloseHandle(out);
    REQUIRE_MESSAGE(started, "starting " << commandLine << ": error " << GetLastError());

    // Opens the file anew and reads it from the start on every call, so it returns all that has
    // been printed so far. The loop stops at a read of 0 bytes, the end of the file. If the file
    // cannot be opened, the text is empty.
    auto printed = [&] {
        HANDLE file = CreateFileA(outPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        std::string text;
        char buffer[4096];
        DWORD read = 0;
        while (file != INVALID_HANDLE_VALUE && ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read)
            text.append(buffer, read);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        return text;
    };
    bool prompted = false;
    // Up to 600 rounds with a pause of 100 ms each, so about a minute for a slow start.
    for (int i = 0; i < 600 && !prompted; ++i) {
        prompted = printed().find(kPressEnter) != std::string::npos;
        // The wait serves as the pause between two looks and also notices a tool that has ended,
        // so a tool that exits without a prompt does not cost the whole minute.
        if (!prompted && WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) break;
    }
    CHECK_MESSAGE(prompted, "expected the prompt, got\n" << printed());
    // Nothing has been written to the pipe yet, so a tool that really waits is still running after
    // this second, and the wait has to time out.
    const DWORD beforeEnter = WaitForSingleObject(process.hProcess, 1000);
    CHECK_MESSAGE(beforeEnter == WAIT_TIMEOUT, "expected the tool still waiting for Enter, got it ended");
    DWORD written = 0;
    WriteFile(writeEnd, "\r\n", 2, &written, nullptr);
    const DWORD afterEnter = WaitForSingleObject(process.hProcess, 30000);
    CHECK_MESSAGE(afterEnter == WAIT_OBJECT_0, "expected the tool to end after Enter, got it still running");
    // A tool that ignored Enter is ended here so that it does not outlive the test and keep the
    // output file in the temporary folder open. The 99 is not read by anything.
    if (afterEnter != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    // Kept open until the tool has ended. Closing it sooner would end the tool's input, and the
    // tool might then stop for that reason and not because of Enter.
    CloseHandle(writeEnd);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

TEST_CASE("an option a command does not use is refused the same way by every command") {
    // `value` is what follows the option on the command line and is empty for --force, which takes
    // none. `usedBy` repeats `commands` in the words of the message, so the two have to be changed
    // together.
    struct Use {
        const char* option;
        std::vector<std::string> value;
        std::vector<std::string> commands;
        const char* usedBy;
    };
    // Four options with four commands make 16 pairs. Eight of them are uses listed here, and the
    // other eight must be refused.
    const std::vector<Use> uses = {
        {"--plugin", {ModulePath()}, {"info", "list", "run"}, "info, list and run"},
        {"--backups", {"C:\\backups"}, {"run", "restore"}, "run and restore"},
        {"--keep", {"3"}, {"run", "restore"}, "run and restore"},
        {"--force", {}, {"restore"}, "restore only"},
    };
    for (const Use& use : uses) {
        for (const char* command : {"info", "list", "run", "restore"}) {
            // The vector holds std::string, so the command is compared by its text and not by its
            // pointer.
            if (std::find(use.commands.begin(), use.commands.end(), command) != use.commands.end()) continue;
            INFO(use.option << " with " << command);
            // The option comes after the command, with a value that would do elsewhere: "info
            // --keep 3" can be refused only because info has no use for --keep.
            std::vector<std::string> arguments = {command, use.option};
            arguments.insert(arguments.end(), use.value.begin(), use.value.end());
            const ToolResult result = RunTool(arguments);
            CHECK_EXIT(result, 2);
            // For info with --keep this gives "lumvane-host: --keep is not used by info (it is for
            // run and restore)".
            const std::string expected = std::string("lumvane-host: ") + use.option + " is not used by " +
                                         command + " (it is for " + use.usedBy + ")";
            CHECK_MESSAGE(LastLine(result.err) == expected, "expected the last line\n"
                                                                << expected << "\ngot\n"
                                                                << result.err);
            CHECK_MESSAGE(result.out.empty(), "expected nothing on stdout, got " << result.out);
        }
    }
    // Those that do use it take it.
    for (const char* command : {"info", "list"}) {
        INFO(command);
        // Here the option stands before the command, the other order from the refusals above. Only
        // --plugin is tried, with the two commands that print and leave the lists alone.
        const ToolResult result = RunTool({"--plugin", ModulePath(), command});
        CHECK_EXIT(result, 0);
    }
}

TEST_CASE("run and restore warn, and go on, while the editor is running; list and info say nothing of it") {
    // Declared before the folder and so destroyed after it, which makes it span everything the
    // test does to the lists.
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.Join("backups");
    const std::string warning =
        "lumvane-host: warning: EmEditor is running; it may write its recent lists back when it exits, "
        "undoing this. Close it, then check the lists (lumvane-host list).";

    // A stand-in that only waits, under the editor's program name.
    const std::string editor = folder.Join("EmEditor.exe");
    // The copy gets its name from the path it is written to, and that name is what the running
    // process goes by. The TRUE makes the copy fail if the file is already there.
    REQUIRE(
        CopyFileA((testing::ProgramFolder() + "\\host_editor_stand_in.exe").c_str(), editor.c_str(), TRUE));
    for (const bool running : {false, true}) {
        INFO("editor running: " << running);
        PROCESS_INFORMATION process{};
        if (running) {
            STARTUPINFOA startup{};
            startup.cb = sizeof startup;
            std::string commandLine = "\"" + editor + "\"";
            REQUIRE_MESSAGE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                           CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process),
                            "starting the stand-in: error " << GetLastError());
        }
        // Set again in each round, so that run has a dead entry to remove both times, whatever the
        // round before left in the list.
        SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone.txt")});
        const ToolResult run = RunTool({"run", "--backups", backups});
        CHECK_EXIT(run, 0);
        // Two truth values are compared: the warning must be the first line when the editor runs
        // and must not be when it does not. Further lines on stderr are not looked at.
        CHECK_MESSAGE((FirstLine(run.err) == warning) == running,
                      "expected the warning " << (running ? "" : "not ") << "given, got\n"
                                              << run.err);
        // Checked in both rounds: with the editor running, the warning must not keep run from
        // doing its work.
        CHECK_MESSAGE(ReadRealLists().files.values.empty(), "expected the dead entry removed");
        // No FILE is given, so restore takes the newest backup in the folder, which run has filled
        // just before.
        const ToolResult restore = RunTool({"restore", "--backups", backups});
        CHECK_EXIT(restore, 0);
        CHECK_MESSAGE((FirstLine(restore.err) == warning) == running,
                      "expected the warning " << (running ? "" : "not ") << "given, got\n"
                                              << restore.err);
        for (const char* command : {"list", "info"}) {
            const ToolResult quiet = RunTool({command});
            CHECK_MESSAGE(quiet.err.empty(), command << ": expected nothing on stderr, got\n" << quiet.err);
        }
        if (running) {
            TerminateProcess(process.hProcess, 0);
            WaitForSingleObject(process.hProcess, 10000);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
}
