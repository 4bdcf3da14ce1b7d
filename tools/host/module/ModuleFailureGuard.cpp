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

ModuleFailureGuard::ModuleFailureGuard(std::function<Phrase(const ModuleEnd&)> report, int exitCode,
                                       Language language) noexcept
    : _report(std::move(report)), _exitCode(exitCode), _language(language) {
    GuardInForce() = this;
    _previousFilter = SetUnhandledExceptionFilter(&OnCrash);
    _previousAbort = std::signal(SIGABRT, &OnAbort);
}

ModuleFailureGuard::~ModuleFailureGuard() {
    std::signal(SIGABRT, _previousAbort);
    SetUnhandledExceptionFilter(_previousFilter);
    GuardInForce() = nullptr;
}

void ModuleFailureGuard::End(const ModuleEnd& end) noexcept {
    ModuleFailureGuard* guard = GuardInForce();
    int exitCode = kExitFailed;
    try {
        if (guard) {
            exitCode = guard->_exitCode;
            Err() << Said(Message::ToolSaid, guard->_language,
                          {{"message", Said(guard->_report(end), guard->_language)}});
        }
    } catch (...) {
    }
    _exit(exitCode);
}

LONG WINAPI ModuleFailureGuard::OnCrash(EXCEPTION_POINTERS* exception) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX",
                  exception && exception->ExceptionRecord ? exception->ExceptionRecord->ExceptionCode : 0ul);
    End(ModuleEnd{true, code});
}

void ModuleFailureGuard::OnAbort(int) {
    End(ModuleEnd{false, {}});
}
