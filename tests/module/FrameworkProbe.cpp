// A module built on the framework that reports its own life: every step is
// appended to the process environment variable FRAMEWORK_PROBE_LOG, which the
// loading test reads. FRAMEWORK_PROBE_INIT=fail makes InitInstance return
// false, =throw makes it throw.

#include "ModuleState.h"
#include "ThreadSlot.h"
#include "WinApp.h"

#include <stdexcept>
#include <string>

namespace {

constexpr char kLogVariable[] = "FRAMEWORK_PROBE_LOG";
constexpr char kInitVariable[] = "FRAMEWORK_PROBE_INIT";

std::string Variable(const char* name) {
    char value[1024];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length < sizeof value ? std::string(value, length) : std::string("<too long>");
}

void Record(const std::string& event) {
    std::string log = Variable(kLogVariable);
    if (!log.empty()) log += ' ';
    log += event;
    SetEnvironmentVariableA(kLogVariable, log.c_str());
}

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

/// Suffix naming what is wrong with the framework's state at a step; empty when all is right.
std::string StateFault(const CWinApp* app) {
    std::string fault;
    if (AfxGetApp() != app) fault += ":not-registered";
    if (app->InstanceHandle() != ThisModule()) fault += ":app-handle";
    if (AfxGetModuleState()->_hCurrentInstanceHandle != ThisModule()) fault += ":state-handle";
    return fault;
}

/// A static object constructed before the application object.
struct Witness {
    Witness() { Record("static+"); }
    ~Witness() { Record("static-"); }
};

class CProbeApp : public CWinApp {
public:
    CProbeApp() { Record(AfxGetApp() == this && AppName() == nullptr ? "app+" : "app+:not-registered"); }
    ~CProbeApp() override { Record("app-"); }

    BOOL InitInstance() override {
        Record("init" + StateFault(this));
        const std::string mode = Variable(kInitVariable);
        if (mode == "throw") throw std::runtime_error("probe");
        return mode != "fail";
    }

    int ExitInstance() override {
        Record("exit" + StateFault(this));
        return CWinApp::ExitInstance();
    }
};

Witness witness;
CProbeApp probeApp;

}  // namespace

/// The framework's thread slot, for the test to see it given back at unload.
extern "C" DWORD WINAPI ProbeStateSlot() {
    return afx_internal::StateSlotIndex();
}

extern "C" HINSTANCE WINAPI ProbeCurrentInstance() {
    return AfxGetModuleState()->_hCurrentInstanceHandle;
}

/// Nests guards, leaves one by an exception, and reports the first step at
/// which the current state was not the expected one; null when all were.
extern "C" const char* WINAPI ProbeStateGuard() {
    AFX_MODULE_STATE* own = AfxGetStaticModuleState();
    AFX_MODULE_STATE other{};
    if (AfxGetModuleState() != own) return "before any guard: not the module's own state";
    {
        SetLastError(12345);
        AFX_MAINTAIN_STATE2 outer(&other);
        if (GetLastError() != 12345) return "entering a guard changed the thread's last error";
        if (AfxGetModuleState() != &other) return "inside the outer guard: not its state";
        try {
            AFX_MAINTAIN_STATE2 inner(own);
            if (AfxGetModuleState() != own) return "inside the inner guard: not its state";
            throw std::runtime_error("leave by exception");
        } catch (const std::runtime_error&) {
        }
        if (AfxGetModuleState() != &other) return "after the inner guard was unwound: not the outer state";
    }
    if (AfxGetModuleState() != own) return "after the outer guard: not the module's own state";
    return nullptr;
}
