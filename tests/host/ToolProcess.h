#pragma once

#include <string>
#include <vector>

namespace hosttest {

/// What one run of lumvane-host.exe gave: its exit code and the bytes it wrote.
struct ToolResult {
    unsigned long exitCode = 0xDEADBEEF;
    std::string out;
    std::string err;
    std::string command;  ///< the program's name and arguments, as a miss names them
};

/// Whether `result` ended with exit code `expected`. A miss fails a check at
/// the caller's `file` and `line`, naming the command, the exit code it gave
/// and its standard error; with `require`, it also ends the test case.
/// Written as CHECK_EXIT(result, expected) or REQUIRE_EXIT(result, expected).
bool CheckExitAt(const ToolResult& result, unsigned long expected, bool require, const char* file, int line);

/// Whether the child runs with the heap's own checks: freed blocks filled
/// with a pattern and checked, so a read of freed memory gives garbage at
/// once. Under Wine that is WINEDEBUG=warn+heap; on Windows the page heap
/// (gflags /p /enable lumvane-host.exe /full) does the same.
enum class HeapChecks { Off, On };

/// Runs lumvane-host.exe from the test program's folder with `arguments`
/// (ANSI), its standard output and error captured apart, and waits for it.
/// The tool is told "--lang en" first: these tests read its English, and the
/// tests' locale (ja_JP) gives Wine a Japanese display language, as a
/// Japanese Windows would.
ToolResult RunTool(const std::vector<std::string>& arguments, HeapChecks checks = HeapChecks::Off);
/// The same with arguments in UTF-16, for paths no ANSI code page holds.
ToolResult RunToolWide(const std::vector<std::wstring>& arguments, HeapChecks checks = HeapChecks::Off);
/// The same with exactly `arguments`: the tool chooses its language itself.
ToolResult RunToolAsGiven(const std::vector<std::wstring>& arguments);

/// How a program's standard input is given: a file or a pipe holding the
/// input (the pipe's writing end closed once the program has started), or
/// no handle at all.
enum class InputKind { File, Pipe, Closed };

/// What a program is started with besides its arguments.
struct ProgramSetting {
    std::string input;
    InputKind inputKind = InputKind::File;
    /// LUMVANE_TEST_CONSOLE for host_own_console; empty: left unset (the
    /// display language is then English there, as with no "ui=" word).
    std::wstring console;
};

/// Runs `program` (a path) with `arguments`, for programs that run the
/// tool's code in a situation the test sets up (host_own_console).
ToolResult RunProgramWide(const std::string& program, const std::vector<std::wstring>& arguments,
                          const ProgramSetting& setting);
/// The same with its standard input read from a file holding `input`.
ToolResult RunProgramWide(const std::string& program, const std::vector<std::wstring>& arguments,
                          const std::string& input);

/// Starts one lumvane-host.exe per argument list at once, then waits for all:
/// commands that meet in one backup folder. Each is told "--lang en" first.
std::vector<ToolResult> RunToolsTogether(const std::vector<std::vector<std::string>>& commands);

/// lumvane-host.exe and Lumvane.dll beside the test program.
std::string ToolPath();
std::string ModulePath();

}  // namespace hosttest

#define CHECK_EXIT(result, expected) ::hosttest::CheckExitAt((result), (expected), false, __FILE__, __LINE__)
#define REQUIRE_EXIT(result, expected) ::hosttest::CheckExitAt((result), (expected), true, __FILE__, __LINE__)
