#pragma once

#include "text/Catalogue.h"

#include <windows.h>

#include <functional>
#include <string>

/// How the module's command ended the process: a crash, with the
/// exception's code ("0xC0000005"), or abort().
struct ModuleEnd {
    bool crashed = false;
    std::string code;
};

/// While it lives, a crash of the process (an exception nothing handles) or
/// abort() (what a C++ exception the module's own runtime cannot unwind ends
/// in) does not end the program silently, with a debugger waiting for a user
/// or the C runtime's exit code 3, which would read as a refused restore:
/// `report` runs, given how it ended, and its phrase is printed on stderr in
/// `language`; then the process ends with `exitCode`. One guard at a time.
class ModuleFailureGuard {
public:
    ModuleFailureGuard(std::function<Phrase(const ModuleEnd& end)> report, int exitCode,
                       Language language) noexcept;
    ~ModuleFailureGuard();
    ModuleFailureGuard(const ModuleFailureGuard&) = delete;
    ModuleFailureGuard& operator=(const ModuleFailureGuard&) = delete;

private:
    [[noreturn]] static void End(const ModuleEnd& end) noexcept;
    static LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception);
    static void OnAbort(int signal);

    std::function<Phrase(const ModuleEnd&)> _report;
    int _exitCode;
    Language _language;
    LPTOP_LEVEL_EXCEPTION_FILTER _previousFilter = nullptr;
    void (*_previousAbort)(int) = nullptr;
};
