#include "ChildLauncher.h"

#include "ProcessStart.h"

#include <doctest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace reliability {

namespace {

// A child that has not ended by then is hung and counts as a crash. The
// largest list (10,000 entries) takes a few seconds under Wine.
constexpr DWORD kChildTimeLimitMs = 120000;

// Quoting that the C runtime's command-line parser undoes exactly.
std::string Quoted(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string ThisProgram() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

}  // namespace

ChildOutcome RunChild(const std::string& scratchPath, const FaultPlan& plan, const std::string& workingFolder,
                      const std::string& reportFolder) {
    static std::atomic<int> serial{0};
    const std::string reportPath = reportFolder + "\\child-" + std::to_string(++serial) + ".txt";
    DeleteFileA(reportPath.c_str());

    std::string commandLine =
        Quoted(ThisProgram()) + " " + kChildFlag + " " + Quoted(scratchPath) + " " + Quoted(reportPath);
    for (const std::string& argument : ToArguments(plan)) commandLine += " " + Quoted(argument);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    const BOOL started = testing::StartProcess([&] {
        return CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              workingFolder.c_str(), &startup, &process);
    });
    REQUIRE_MESSAGE(started, "starting the child " << commandLine << ": error " << GetLastError());
    CloseHandle(process.hThread);

    ChildOutcome outcome;
    if (WaitForSingleObject(process.hProcess, kChildTimeLimitMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        outcome.timedOut = true;
    }
    GetExitCodeProcess(process.hProcess, &outcome.exitCode);
    CloseHandle(process.hProcess);

    const bool setUp = outcome.exitCode != kBadArguments && outcome.exitCode != kNoScratchKey &&
                       outcome.exitCode != kNoModule && outcome.exitCode != kNoExport &&
                       outcome.exitCode != kNoImport && outcome.exitCode != kNoReport;
    REQUIRE_MESSAGE(
        setUp, "the child host could not set up (exit code " << outcome.exitCode << "): " << commandLine);

    std::ifstream report(reportPath, std::ios::binary);
    if (report) {
        std::ostringstream text;
        text << report.rdbuf();
        outcome.reported = Parse(text.str(), outcome.counts);
    }
    DeleteFileA(reportPath.c_str());
    return outcome;
}

std::string Describe(const ChildOutcome& outcome) {
    if (outcome.timedOut) return "no end after " + std::to_string(kChildTimeLimitMs / 1000) + " s";
    char code[32];
    std::snprintf(code, sizeof code, outcome.exitCode > 0xFFFF ? "0x%08lX" : "%lu", outcome.exitCode);
    return std::string("exit code ") + code;
}

}  // namespace reliability
