#include "module/ModuleFailureGuard.h"

#include "text/Outcome.h"
#include "text/Utf8Console.h"

#include <process.h>

#include <csignal>
#include <cstdio>

namespace {

/// The guard in force, for the handlers: the system calls them without one.
ModuleFailureGuard*& GuardInForce() {
    static ModuleFailureGuard* guard = nullptr;
    return guard;
}

}  // namespace

ModuleFailureGuard::ModuleFailureGuard(std::function<std::string(const std::string&)> report,
                                       int exitCode) noexcept
    : _report(std::move(report)), _exitCode(exitCode) {
    GuardInForce() = this;
    _previousFilter = SetUnhandledExceptionFilter(&OnCrash);
    _previousAbort = std::signal(SIGABRT, &OnAbort);
}

ModuleFailureGuard::~ModuleFailureGuard() {
    std::signal(SIGABRT, _previousAbort);
    SetUnhandledExceptionFilter(_previousFilter);
    GuardInForce() = nullptr;
}

void ModuleFailureGuard::End(const std::string& what) noexcept {
    ModuleFailureGuard* guard = GuardInForce();
    int exitCode = kExitFailed;
    try {
        if (guard) {
            exitCode = guard->_exitCode;
            Err() << "lumvane-host: " << guard->_report(what) << "\n";
        }
    } catch (...) {
    }
    _exit(exitCode);
}

LONG WINAPI ModuleFailureGuard::OnCrash(EXCEPTION_POINTERS* exception) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX",
                  exception && exception->ExceptionRecord ? exception->ExceptionRecord->ExceptionCode : 0ul);
    End(std::string("crashed (exception ") + code + ")");
}

void ModuleFailureGuard::OnAbort(int) {
    End("aborted the program");
}
