#pragma once

#include "Exports.h"

#include <windows.h>

#include <string>
#include <type_traits>

namespace testing {

using ::GetBitmapIDFunction;
using ::GetMenuTextIDFunction;
using ::GetStatusMessageIDFunction;
using ::OnCommandFunction;
using ::OnEventsFunction;
using ::PlugInProcFunction;
using ::QueryStatusFunction;
/// The three identifier exports share one type.
using GetIdFunction = GetMenuTextIDFunction;
static_assert(std::is_same_v<GetIdFunction, GetStatusMessageIDFunction> &&
              std::is_same_v<GetIdFunction, GetBitmapIDFunction>);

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
    GetMenuTextIDFunction GetMenuTextID = nullptr;
    GetStatusMessageIDFunction GetStatusMessageID = nullptr;
    GetBitmapIDFunction GetBitmapID = nullptr;
    PlugInProcFunction PlugInProc = nullptr;

private:
    HMODULE _module = nullptr;
};

}  // namespace testing
