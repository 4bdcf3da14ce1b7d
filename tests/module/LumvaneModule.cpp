#include "LumvaneModule.h"

#include "TempFolder.h"

#include <doctest.h>

#include <string>

namespace testing {

namespace {

template <typename Function>
void Resolve(HMODULE module, const char* name, WORD ordinal, Function& function) {
    FARPROC byName = GetProcAddress(module, name);
    FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
    const bool found = byName != nullptr;
    REQUIRE_MESSAGE(found, "expected an export named " << std::string(name) << ", got none");
    const bool same = byOrdinal == byName;
    REQUIRE_MESSAGE(same, "expected ordinal " << ordinal << " to be " << std::string(name) << " at "
                                              << reinterpret_cast<void*>(byName) << ", got "
                                              << reinterpret_cast<void*>(byOrdinal));
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(byName));
}

}  // namespace

std::string ModulePath() {
    return ProgramFolder() + "\\Lumvane.dll";
}

LumvaneModule::LumvaneModule() : _module(LoadLibraryA(ModulePath().c_str())) {
    REQUIRE_MESSAGE(_module != nullptr,
                    "expected " << ModulePath() << " to load, got error " << GetLastError());
    Resolve(_module, "OnCommand", 1, OnCommand);
    Resolve(_module, "QueryStatus", 2, QueryStatus);
    Resolve(_module, "OnEvents", 3, OnEvents);
    Resolve(_module, "GetMenuTextID", 4, GetMenuTextID);
    Resolve(_module, "GetStatusMessageID", 5, GetStatusMessageID);
    Resolve(_module, "GetBitmapID", 6, GetBitmapID);
    Resolve(_module, "PlugInProc", 7, PlugInProc);
}

LumvaneModule::~LumvaneModule() {
    if (_module) FreeLibrary(_module);
}

}  // namespace testing
