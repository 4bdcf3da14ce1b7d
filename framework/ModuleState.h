#pragma once

#include <windows.h>

class CWinApp;

/// The framework's state for one module: its application object and the
/// instance handle it was attached with. Constant-initialised, so it exists
/// before any static object of the module is constructed and outlives them all.
struct AFX_MODULE_STATE {
    CWinApp* _currentApp = nullptr;               ///< registered by CWinApp's constructor
    HINSTANCE _hCurrentInstanceHandle = nullptr;  ///< set at attach, cleared at detach
    bool _appInitialised = false;                 ///< InitInstance succeeded: ExitInstance is owed at detach
};

/// This module's own state (each module linking the framework has its own).
AFX_MODULE_STATE* AfxGetStaticModuleState() noexcept;

/// The state current on this thread; this module's own when none was made
/// current (before attach, after detach, or on a thread that never entered).
AFX_MODULE_STATE* AfxGetModuleState() noexcept;

/// Makes a module state current on this thread for its lifetime and restores
/// the one that was current before, however the scope is left.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* newState) noexcept;
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    void* _previous;  ///< the thread slot's value on entry; null when none was current
    bool _active;     ///< false while the module is not attached: nothing to switch
};
