#pragma once

#include "Exports.h"

#include <windows.h>

#include <string>

/// A plug-in module loaded the way the editor loads one, driven through its
/// seven exports only. Owns the module handle and frees it when destroyed.
class PluginModule {
public:
    /// Loads `path` (made absolute first, so no search path is consulted) and
    /// resolves every export by name. Throws HostFailure naming the file, and
    /// the first export it lacks.
    explicit PluginModule(const std::wstring& path);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    /// The module's full path, as loaded.
    const std::wstring& Path() const noexcept { return _path; }
    HMODULE Handle() const noexcept { return _module; }

    UINT GetMenuTextID() const { return _getMenuTextID(); }
    UINT GetStatusMessageID() const { return _getStatusMessageID(); }
    UINT GetBitmapID() const { return _getBitmapID(); }
    BOOL QueryStatus(HWND window, LPBOOL checked) const { return _queryStatus(window, checked); }
    void OnCommand(HWND window) const { _onCommand(window); }
    void OnEvents(HWND window, UINT events, LPARAM param) const { _onEvents(window, events, param); }
    LRESULT PlugInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
        return _plugInProc(window, message, wParam, lParam);
    }

private:
    template <typename Func>
    Func Resolve(const char* name) const;

    std::wstring _path;
    HMODULE _module = nullptr;
    GetMenuTextIDFunction _getMenuTextID = nullptr;
    GetStatusMessageIDFunction _getStatusMessageID = nullptr;
    GetBitmapIDFunction _getBitmapID = nullptr;
    QueryStatusFunction _queryStatus = nullptr;
    OnCommandFunction _onCommand = nullptr;
    OnEventsFunction _onEvents = nullptr;
    PlugInProcFunction _plugInProc = nullptr;
};

/// The running program's full path; empty when it cannot be told.
std::wstring ProgramPath();
/// Lumvane.dll in the folder of the running program.
std::wstring DefaultPluginPath();
