#pragma once

#include <windows.h>

#include <functional>
#include <string>

/// While it lives, a crash of the process (an exception nothing handles) or
/// abort() (what a C++ exception the module's own runtime cannot unwind ends
/// in) does not end the program silently, with a debugger waiting for a user
/// or the C runtime's exit code 3, which would read as a refused restore:
/// `report` runs, given what happened ("crashed (exception 0xC0000005)",
/// "aborted the program"), and its text is printed on stderr; then the
/// process ends with `exitCode`. One guard at a time.
class ModuleFailureGuard {
public:
    ModuleFailureGuard(std::function<std::string(const std::string& what)> report, int exitCode) noexcept;
    ~ModuleFailureGuard();
    ModuleFailureGuard(const ModuleFailureGuard&) = delete;
    ModuleFailureGuard& operator=(const ModuleFailureGuard&) = delete;

private:
    [[noreturn]] static void End(const std::string& what) noexcept;
    static LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception);
    static void OnAbort(int signal);

    std::function<std::string(const std::string&)> _report;
    int _exitCode;
    LPTOP_LEVEL_EXCEPTION_FILTER _previousFilter = nullptr;
    void (*_previousAbort)(int) = nullptr;
};
