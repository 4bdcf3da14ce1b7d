#pragma once

#include <windows.h>

/// The application object of a module: one per module, a static object of the
/// module. The framework calls InitInstance once at attach and ExitInstance
/// once at detach (or at once when InitInstance fails, which fails the load).
class CWinApp {
public:
    /// `appName` may be null (no name).
    explicit CWinApp(LPCSTR appName = nullptr) noexcept;
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    /// Called with the module's state current and the instance handle set.
    /// False fails the load. The base does nothing and succeeds.
    virtual BOOL InitInstance();
    /// Called with the module's state current; the result is the module's exit
    /// code, which nothing reads for a DLL. The base does nothing and gives 0.
    virtual int ExitInstance();

    /// The module this application object belongs to; null before attach.
    HINSTANCE InstanceHandle() const noexcept { return _hInstance; }
    LPCSTR AppName() const noexcept { return _appName; }

protected:
    HINSTANCE _hInstance = nullptr;

private:
    friend struct AfxModuleLifetime;
    LPCSTR _appName;
};

/// The current module's application object; null when it has none.
CWinApp* AfxGetApp() noexcept;
