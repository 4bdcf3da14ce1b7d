// Attach and detach of a regular DLL built on the framework.
//
// The C runtime constructs the module's static objects (the application object
// among them) before DllMain sees DLL_PROCESS_ATTACH and destroys them after
// DLL_PROCESS_DETACH. When DllMain fails the attach, the runtime calls it once
// more with DLL_PROCESS_DETACH, destroys the statics and the load fails
// (ERROR_DLL_INIT_FAILED), so ExitInstance, already called at the failed
// attach, must not be called again at that detach.

#include "ExceptionStorage.h"
#include "ModuleState.h"
#include "RuntimeLocks.h"
#include "ThreadSlot.h"
#include "WinApp.h"

#include <version>  // names the C++ runtime (__GLIBCXX__)

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
// libstdc++'s release hook (made for leak checkers): frees the arena it keeps
// for throwing when memory is exhausted. Declared by no header.
void __freeres() noexcept;  // NOLINT(bugprone-reserved-identifier): libstdc++'s name
}  // namespace __gnu_cxx
#endif

struct AfxModuleLifetime {
    static BOOL Attach(HINSTANCE hInstance) noexcept {
        if (!afx_internal::AllocateStateSlot()) return FALSE;
        if (!afx_internal::AttachExceptionStorage()) {
            afx_internal::FreeStateSlot();
            return FALSE;
        }
        AFX_MODULE_STATE* state = AfxGetStaticModuleState();
        AFX_MAINTAIN_STATE2 current(state);
        state->_hCurrentInstanceHandle = hInstance;
        CWinApp* app = state->_currentApp;
        if (!app) return TRUE;

        app->_hInstance = hInstance;
        bool initialised = false;
        try {
            initialised = app->InitInstance();
        } catch (...) {
            // Nothing may unwind into the loader: a throwing InitInstance fails the load.
        }
        if (initialised) {
            state->_appInitialised = true;
            return TRUE;
        }
        try {
            app->ExitInstance();
        } catch (...) {
        }
        state->_hCurrentInstanceHandle = nullptr;
        return FALSE;
    }

    static void Detach() noexcept {
        AFX_MODULE_STATE* state = AfxGetStaticModuleState();
        {
            AFX_MAINTAIN_STATE2 current(state);
            if (state->_appInitialised && state->_currentApp) {
                state->_appInitialised = false;
                try {
                    state->_currentApp->ExitInstance();
                } catch (...) {
                }
            }
            state->_hCurrentInstanceHandle = nullptr;
        }
        afx_internal::FreeStateSlot();
#if defined(__GLIBCXX__)
        // The statically linked C++ runtime never frees that arena, so without
        // this every unload would leave about 19 KB behind. Nothing of the
        // module throws after this point; its static destructors cannot.
        __gnu_cxx::__freeres();
#endif
        afx_internal::DetachExceptionStorage();
        afx_internal::CloseFrameTableLock();
    }
};

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        return AfxModuleLifetime::Attach(hInstance);
    case DLL_PROCESS_DETACH:
        AfxModuleLifetime::Detach();
        return TRUE;
    case DLL_THREAD_DETACH:
        // The state slot's entry is a plain pointer; the exception state is the thread's own.
        afx_internal::ReleaseThreadExceptionStorage();
        return TRUE;
    default:
        return TRUE;
    }
}
