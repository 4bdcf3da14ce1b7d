#include "module/PluginModule.h"

#include "text/HostError.h"
#include "module/ModuleWidth.h"
#include "text/PathText.h"
#include "text/ShownText.h"
#include "text/SystemErrorText.h"

#include <string>
#include <vector>

PluginModule::PluginModule(const std::wstring& path) : _path(FullPathOf(path)) {
    RefuseOtherWidth(_path);
    // With a full path, the module's own dependencies are looked for beside it
    // first, as they are when the editor loads it from its plug-in folder.
    _module = LoadLibraryExW(_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!_module) {
        const DWORD error = GetLastError();
        // The system's own words for this ("%1 is not a valid Win32 application") name no file.
        if (error == ERROR_BAD_EXE_FORMAT) {
            throw HostFailure(
                Phrase{Message::NotLoadable, {{"path", ShownText(_path)}, {"code", std::to_string(error)}}});
        }
        // A module not there is the slip of a new user: say where the tool looks.
        const bool absent =
            GetFileAttributesW(_path.c_str()) == INVALID_FILE_ATTRIBUTES &&
            (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND);
        throw HostFailure(Phrase{absent ? Message::CannotLoadNoFile : Message::CannotLoad,
                                 {{"path", ShownText(_path)}},
                                 {{"error", SystemError(error)}}});
    }
    try {
        _getMenuTextID = Resolve<GetMenuTextIDFunction>("GetMenuTextID");
        _getStatusMessageID = Resolve<GetStatusMessageIDFunction>("GetStatusMessageID");
        _getBitmapID = Resolve<GetBitmapIDFunction>("GetBitmapID");
        _queryStatus = Resolve<QueryStatusFunction>("QueryStatus");
        _onCommand = Resolve<OnCommandFunction>("OnCommand");
        _onEvents = Resolve<OnEventsFunction>("OnEvents");
        _plugInProc = Resolve<PlugInProcFunction>("PlugInProc");
    } catch (...) {
        FreeLibrary(_module);
        throw;
    }
}

PluginModule::~PluginModule() {
    FreeLibrary(_module);
}

template <typename Func>
Func PluginModule::Resolve(const char* name) const {
    FARPROC address = GetProcAddress(_module, name);
    if (!address) {
        throw HostFailure(Phrase{Message::NoExport, {{"path", ShownText(_path)}, {"name", name}}});
    }
    // Exports are declared without a type; the signatures are the editor's.
    return reinterpret_cast<Func>(reinterpret_cast<void*>(address));
}

std::wstring ProgramPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring DefaultPluginPath() {
    const std::wstring program = ProgramPath();
    return program.empty() ? L"Lumvane.dll" : JoinPath(FolderOf(program), L"Lumvane.dll");
}
