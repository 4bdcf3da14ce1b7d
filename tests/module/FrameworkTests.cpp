// The framework's load and unload sequence, observed through a module built on
// it (FrameworkProbe.dll) that logs each step to an environment variable.

#include "TempFolder.h"

#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr char kLogVariable[] = "FRAMEWORK_PROBE_LOG";
constexpr char kInitVariable[] = "FRAMEWORK_PROBE_INIT";

std::string ProbePath() {
    return testing::ProgramFolder() + "\\FrameworkProbe.dll";
}

std::string TakeLog() {
    char value[1024];
    const DWORD length = GetEnvironmentVariableA(kLogVariable, value, sizeof value);
    SetEnvironmentVariableA(kLogVariable, nullptr);
    return std::string(value, length < sizeof value ? length : 0);
}

/// Sets the init mode for one load and clears the log; undone when destroyed.
struct ProbeRun {
    explicit ProbeRun(const char* initMode) {
        SetEnvironmentVariableA(kInitVariable, initMode);
        SetEnvironmentVariableA(kLogVariable, nullptr);
    }
    ~ProbeRun() {
        SetEnvironmentVariableA(kInitVariable, nullptr);
        SetEnvironmentVariableA(kLogVariable, nullptr);
    }
};

template <typename Function>
Function ProbeExport(HMODULE module, const char* name) {
    FARPROC address = GetProcAddress(module, name);
    const bool found = address != nullptr;
    REQUIRE_MESSAGE(found, "expected FrameworkProbe.dll to export " << std::string(name) << ", got none");
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

// Runs a probe on a thread of its own (the loader has not seen it before) and
// gives its answer.
struct ThreadProbe {
    const char*(WINAPI* probe)();
    const char* answer = "not run";
};

DWORD WINAPI RunThreadProbe(LPVOID context) {
    auto* job = static_cast<ThreadProbe*>(context);
    job->answer = job->probe();
    return 0;
}

const char* ProbeOnNewThread(const char*(WINAPI* probe)()) {
    ThreadProbe job{probe};
    HANDLE thread = CreateThread(nullptr, 0, &RunThreadProbe, &job, 0, nullptr);
    REQUIRE_MESSAGE(thread != nullptr, "CreateThread failed with " << GetLastError());
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return job.answer;
}

}  // namespace

TEST_CASE("a module whose InitInstance succeeds: statics, attach, detach, statics in that order") {
    ProbeRun run("");
    HMODULE module = LoadLibraryA(ProbePath().c_str());
    REQUIRE_MESSAGE(module != nullptr, "expected the probe to load, got error " << GetLastError());
    std::string log = TakeLog();
    CHECK_MESSAGE(log == "static+ app+ init", "expected \"static+ app+ init\", got \"" << log << "\"");

    auto currentInstance = ProbeExport<HINSTANCE(WINAPI*)()>(module, "ProbeCurrentInstance");
    CHECK_MESSAGE(currentInstance() == module,
                  "expected the module state to hold " << module << ", got " << currentInstance());

    // A second load only counts a reference: no second InitInstance, and the
    // first FreeLibrary does not detach.
    HMODULE again = LoadLibraryA(ProbePath().c_str());
    CHECK(again == module);
    FreeLibrary(again);
    log = TakeLog();
    CHECK_MESSAGE(log.empty(), "expected no step for a counted load and free, got \"" << log << "\"");

    auto stateSlot = ProbeExport<DWORD(WINAPI*)()>(module, "ProbeStateSlot");
    const DWORD slot = stateSlot();
    REQUIRE_MESSAGE(slot != TLS_OUT_OF_INDEXES, "expected the loaded module to hold a thread slot, got none");

    REQUIRE(FreeLibrary(module));
    log = TakeLog();
    CHECK_MESSAGE(log == "exit app- static-", "expected \"exit app- static-\", got \"" << log << "\"");

    // The slot is free again: allocating upwards reaches it.
    std::vector<DWORD> taken;
    bool givenBack = false;
    for (DWORD index = TlsAlloc(); index != TLS_OUT_OF_INDEXES && index <= slot; index = TlsAlloc()) {
        taken.push_back(index);
        if (index == slot) {
            givenBack = true;
            break;
        }
    }
    for (DWORD index : taken) TlsFree(index);
    CHECK_MESSAGE(givenBack, "expected thread slot " << slot << " free after the unload, got it still held");
}

TEST_CASE("a module whose InitInstance fails: ExitInstance once, statics destroyed, load fails with 1114") {
    for (const std::string mode : {"fail", "throw"}) {
        CAPTURE(mode);
        ProbeRun run(mode.c_str());
        SetLastError(0);
        HMODULE module = LoadLibraryA(ProbePath().c_str());
        const DWORD error = GetLastError();
        CHECK_MESSAGE(module == nullptr, "expected the load to fail, got module " << module);
        CHECK_MESSAGE(error == ERROR_DLL_INIT_FAILED,
                      "expected error " << ERROR_DLL_INIT_FAILED << ", got " << error);
        const std::string log = TakeLog();
        CHECK_MESSAGE(log == "static+ app+ init exit app- static-",
                      "expected \"static+ app+ init exit app- static-\", got \"" << log << "\"");
        CHECK_MESSAGE(GetModuleHandleA("FrameworkProbe.dll") == nullptr,
                      "expected the failed module to be gone, got it still loaded");
        if (module) FreeLibrary(module);
    }

    // The failed attach left nothing behind: the next load works normally.
    ProbeRun run("");
    HMODULE module = LoadLibraryA(ProbePath().c_str());
    REQUIRE_MESSAGE(module != nullptr,
                    "expected a load after failed ones to succeed, got error " << GetLastError());
    FreeLibrary(module);
    const std::string log = TakeLog();
    CHECK_MESSAGE(log == "static+ app+ init exit app- static-",
                  "expected \"static+ app+ init exit app- static-\", got \"" << log << "\"");
}

TEST_CASE("the state guard makes its state current and restores the caller's on every way out") {
    ProbeRun run("");
    HMODULE module = LoadLibraryA(ProbePath().c_str());
    REQUIRE(module != nullptr);
    auto probeStateGuard = ProbeExport<const char*(WINAPI*)()>(module, "ProbeStateGuard");

    const char* fault = probeStateGuard();
    CHECK_MESSAGE(fault == nullptr, "expected every step right on the loading thread, got " << fault);

    // A thread that starts after the load has no entry yet and gets the same answers.
    const char* threadFault = ProbeOnNewThread(probeStateGuard);
    CHECK_MESSAGE(threadFault == nullptr, "expected every step right on another thread, got " << threadFault);

    FreeLibrary(module);
}
