#include "ToolProcess.h"

#include "ProcessStart.h"
#include "TempFolder.h"
#include "TextConversion.h"

#include <windows.h>

#include <doctest.h>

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

ToolResult RunProgram(const std::string& program, const std::vector<std::wstring>& arguments,
                      HeapChecks checks, const std::string* input);

std::string ToolPath() {
    return testing::ProgramFolder() + "\\lumvane-host.exe";
}
std::string ModulePath() {
    return testing::ProgramFolder() + "\\Lumvane.dll";
}

ToolResult RunTool(const std::vector<std::string>& arguments, HeapChecks checks) {
    std::vector<std::wstring> wide;
    wide.reserve(arguments.size());
    for (const std::string& argument : arguments) wide.push_back(AnsiToWide(argument));
    return RunToolWide(wide, checks);
}

ToolResult RunToolWide(const std::vector<std::wstring>& arguments, HeapChecks checks) {
    return RunProgram(ToolPath(), arguments, checks, nullptr);
}

ToolResult RunProgramWide(const std::string& program, const std::vector<std::wstring>& arguments,
                          const std::string& input) {
    return RunProgram(program, arguments, HeapChecks::Off, &input);
}

ToolResult RunProgram(const std::string& program, const std::vector<std::wstring>& arguments,
                      HeapChecks checks, const std::string* input) {
    // Files rather than pipes: nothing to drain while waiting, whatever the child writes.
    testing::TempFolder capture;
    Handle out(CaptureFile(capture.Join("out")));
    Handle err(CaptureFile(capture.Join("err")));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Handle in(input ? CaptureFile(capture.Join("in"))
                    : CreateFileA("NUL", GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr));
    if (input) {
        DWORD written = 0;
        WriteFile(in.get(), input->data(), static_cast<DWORD>(input->size()), &written, nullptr);
        SetFilePointer(in.get(), 0, nullptr, FILE_BEGIN);
    }

    std::wstring commandLine = L"\"" + AnsiToWide(program) + L"\"";
    for (const std::wstring& argument : arguments) commandLine += L" \"" + argument + L"\"";

    // The child takes its environment from this process's.
    const ScopedVariable heapDebug(L"WINEDEBUG", checks == HeapChecks::On ? L"warn+heap" : nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    PROCESS_INFORMATION process{};
    REQUIRE_MESSAGE(testing::StartProcess([&] {
                        return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                              CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
                    }),
                    "starting " << WideToUtf8(commandLine) << ": error " << GetLastError());
    Handle thread(process.hThread);
    Handle child(process.hProcess);
    const DWORD waited = WaitForSingleObject(child.get(), 60000);
    if (waited != WAIT_OBJECT_0) TerminateProcess(child.get(), 99);
    REQUIRE_MESSAGE(waited == WAIT_OBJECT_0,
                    "lumvane-host did not end within 60 s: " << WideToUtf8(commandLine));

    ToolResult result;
    GetExitCodeProcess(child.get(), &result.exitCode);
    result.out = ReadBack(out.get());
    result.err = ReadBack(err.get());
    return result;
}

}  // namespace hosttest
