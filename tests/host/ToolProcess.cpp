#include "ToolProcess.h"

#include "ProcessStart.h"
#include "TempFolder.h"
#include "text/TextConversion.h"

#include <windows.h>

#include <doctest.h>

#include <memory>

namespace hosttest {

namespace {

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) noexcept : _handle(handle) {}
    ~Handle() {
        if (_handle && _handle != INVALID_HANDLE_VALUE) CloseHandle(_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const noexcept { return _handle; }

private:
    HANDLE _handle;
};

/// Sets an environment variable (null: the one it had) and puts it back.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const wchar_t* value) : _name(name) {
        if (!value) return;
        wchar_t old[512];
        const DWORD length = GetEnvironmentVariableW(name, old, 512);
        _had = length > 0 && length < 512;
        if (_had) _old.assign(old, length);
        _set = SetEnvironmentVariableW(name, value) != FALSE;
    }
    ~ScopedVariable() {
        if (_set) SetEnvironmentVariableW(_name, _had ? _old.c_str() : nullptr);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* _name;
    std::wstring _old;
    bool _had = false;
    bool _set = false;
};

/// An inheritable, initially empty file for one of the child's streams.
HANDLE CaptureFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    REQUIRE_MESSAGE(file != INVALID_HANDLE_VALUE, "creating " << path << ": error " << GetLastError());
    return file;
}

std::string ReadBack(HANDLE file) {
    std::string bytes;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) bytes.append(buffer, read);
    return bytes;
}

}  // namespace

std::string ToolPath() {
    return testing::ProgramFolder() + "\\lumvane-host.exe";
}
std::string ModulePath() {
    return testing::ProgramFolder() + "\\Lumvane.dll";
}

namespace {

std::vector<std::wstring> InEnglish(const std::vector<std::wstring>& arguments) {
    std::vector<std::wstring> told = {L"--lang", L"en"};
    told.insert(told.end(), arguments.begin(), arguments.end());
    return told;
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& arguments, HeapChecks checks) {
    std::vector<std::wstring> wide;
    wide.reserve(arguments.size());
    for (const std::string& argument : arguments) wide.push_back(AnsiToWide(argument));
    return RunToolWide(wide, checks);
}

namespace {

/// The standard input a program is started with; the pipe's writing end is
/// closed by Started(), once the program holds its own reading end.
class StandardInput {
public:
    StandardInput(const testing::TempFolder& folder, const ProgramSetting* setting) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        if (!setting) {
            _read = CreateFileA("NUL", GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr);
            return;
        }
        if (setting->inputKind == InputKind::Closed) return;
        HANDLE writeEnd = INVALID_HANDLE_VALUE;
        if (setting->inputKind == InputKind::File) {
            _read = CaptureFile(folder.Join("in"));
            writeEnd = _read;
        } else {
            REQUIRE(CreatePipe(&_read, &writeEnd, &inherit, 0));
            SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
            _write = writeEnd;
        }
        DWORD written = 0;
        WriteFile(writeEnd, setting->input.data(), static_cast<DWORD>(setting->input.size()), &written,
                  nullptr);
        if (setting->inputKind == InputKind::File) SetFilePointer(_read, 0, nullptr, FILE_BEGIN);
    }
    ~StandardInput() {
        Started();
        if (_read && _read != INVALID_HANDLE_VALUE) CloseHandle(_read);
    }
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    /// The handle to give the program: null for no input at all.
    HANDLE Handle() const noexcept { return _read; }
    /// The program holds its end: the input ends where the test's does.
    void Started() {
        if (_write) CloseHandle(_write);
        _write = nullptr;
    }

private:
    HANDLE _read = nullptr;
    HANDLE _write = nullptr;
};

/// One program started with its streams captured in files, its standard
/// input as `setting` says (none: NUL).
class StartedTool {
public:
    StartedTool(const std::string& program, const std::vector<std::wstring>& arguments, HeapChecks checks,
                const ProgramSetting* setting)
        : _out(CaptureFile(_capture.Join("out"))), _err(CaptureFile(_capture.Join("err"))) {
        StandardInput in(_capture, setting);
        _commandLine = L"\"" + AnsiToWide(program) + L"\"";
        _shown = program.substr(program.find_last_of("\\/") + 1);
        for (const std::wstring& argument : arguments) {
            _commandLine += L" \"" + argument + L"\"";
            _shown += " " + WideToUtf8(argument);
        }

        // The child takes its environment from this process's.
        const ScopedVariable heapDebug(L"WINEDEBUG", checks == HeapChecks::On ? L"warn+heap" : nullptr);
        const ScopedVariable console(L"LUMVANE_TEST_CONSOLE", setting && !setting->console.empty()
                                                                  ? setting->console.c_str()
                                                                  : nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.Handle();
        startup.hStdOutput = _out.get();
        startup.hStdError = _err.get();
        PROCESS_INFORMATION process{};
        // No console at all, as under CI or a service: the output is UTF-8.
        // (CREATE_NO_WINDOW would give it a console, and so its code page.)
        REQUIRE_MESSAGE(testing::StartProcess([&] {
                            return CreateProcessW(nullptr, _commandLine.data(), nullptr, nullptr, TRUE,
                                                  DETACHED_PROCESS, nullptr, nullptr, &startup, &process);
                        }),
                        "starting " << WideToUtf8(_commandLine) << ": error " << GetLastError());
        in.Started();
        CloseHandle(process.hThread);
        _child = process.hProcess;
    }
    ~StartedTool() {
        if (_child) CloseHandle(_child);
    }
    StartedTool(const StartedTool&) = delete;
    StartedTool& operator=(const StartedTool&) = delete;

    ToolResult Finish() {
        const DWORD waited = WaitForSingleObject(_child, 60000);
        if (waited != WAIT_OBJECT_0) TerminateProcess(_child, 99);
        REQUIRE_MESSAGE(waited == WAIT_OBJECT_0,
                        "the program did not end within 60 s: " << WideToUtf8(_commandLine));
        ToolResult result;
        GetExitCodeProcess(_child, &result.exitCode);
        result.out = ReadBack(_out.get());
        result.err = ReadBack(_err.get());
        result.command = _shown;
        return result;
    }

private:
    // Files rather than pipes: nothing to drain while waiting, whatever the child writes.
    testing::TempFolder _capture;
    Handle _out;
    Handle _err;
    std::wstring _commandLine;
    std::string _shown;
    HANDLE _child = nullptr;
};

}  // namespace

ToolResult RunToolWide(const std::vector<std::wstring>& arguments, HeapChecks checks) {
    StartedTool tool(ToolPath(), InEnglish(arguments), checks, nullptr);
    return tool.Finish();
}

ToolResult RunToolAsGiven(const std::vector<std::wstring>& arguments) {
    StartedTool tool(ToolPath(), arguments, HeapChecks::Off, nullptr);
    return tool.Finish();
}

ToolResult RunProgramWide(const std::string& program, const std::vector<std::wstring>& arguments,
                          const ProgramSetting& setting) {
    StartedTool tool(program, arguments, HeapChecks::Off, &setting);
    return tool.Finish();
}

ToolResult RunProgramWide(const std::string& program, const std::vector<std::wstring>& arguments,
                          const std::string& input) {
    return RunProgramWide(program, arguments, ProgramSetting{input, InputKind::File, L""});
}

bool CheckExitAt(const ToolResult& result, unsigned long expected, bool require, const char* file, int line) {
    if (result.exitCode == expected) return true;
    if (require)
        ADD_FAIL_AT(file, line,
                    "expected exit " << expected << " from " << result.command << ", got " << result.exitCode
                                     << "\n"
                                     << result.out << result.err);
    ADD_FAIL_CHECK_AT(file, line,
                      "expected exit " << expected << " from " << result.command << ", got "
                                       << result.exitCode << "\n"
                                       << result.out << result.err);
    return false;
}

std::vector<ToolResult> RunToolsTogether(const std::vector<std::vector<std::string>>& commands) {
    std::vector<std::unique_ptr<StartedTool>> started;
    started.reserve(commands.size());
    for (const std::vector<std::string>& arguments : commands) {
        std::vector<std::wstring> wide;
        wide.reserve(arguments.size());
        for (const std::string& argument : arguments) wide.push_back(AnsiToWide(argument));
        started.push_back(
            std::make_unique<StartedTool>(ToolPath(), InEnglish(wide), HeapChecks::Off, nullptr));
    }
    std::vector<ToolResult> results;
    results.reserve(started.size());
    for (const auto& tool : started) results.push_back(tool->Finish());
    return results;
}

}  // namespace hosttest
