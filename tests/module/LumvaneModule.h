#pragma once

#include <windows.h>

#include <string>

namespace testing {

/// The module's exports as the editor declares them.
using OnCommandFunction = void(WINAPI*)(HWND);
using QueryStatusFunction = BOOL(WINAPI*)(HWND, LPBOOL);
using OnEventsFunction = void(WINAPI*)(HWND, UINT, LPARAM);
using GetIdFunction = UINT(WINAPI*)();
using PlugInProcFunction = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

/// Full path of the built module beside the test program.
std::string ModulePath();

/// Loads Lumvane.dll from beside the test program as the editor does, with
/// LoadLibrary, and looks every export up by name and by ordinal (the test
/// fails unless both give the same address). Unloaded when destroyed, so each
/// fixture sees a freshly attached module.
class LumvaneModule {
public:
    LumvaneModule();
    ~LumvaneModule();
    LumvaneModule(const LumvaneModule&) = delete;
    LumvaneModule& operator=(const LumvaneModule&) = delete;

    HMODULE Handle() const noexcept { return _module; }

    OnCommandFunction OnCommand = nullptr;
    QueryStatusFunction QueryStatus = nullptr;
    OnEventsFunction OnEvents = nullptr;
    GetIdFunction GetMenuTextID = nullptr;
    GetIdFunction GetStatusMessageID = nullptr;
    GetIdFunction GetBitmapID = nullptr;
    PlugInProcFunction PlugInProc = nullptr;

private:
    HMODULE _module = nullptr;
};

}  // namespace testing
