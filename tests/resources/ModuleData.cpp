#include "ModuleData.h"

#include "TempFolder.h"

#include <doctest.h>

namespace testing {

std::string ModuleDataPath() {
    return ProgramFolder() + "\\Lumvane.dll";
}

ModuleData::ModuleData()
    : _module(LoadLibraryExA(ModuleDataPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
    REQUIRE_MESSAGE(_module != nullptr,
                    "loading " << ModuleDataPath() << " as data: error " << GetLastError());
}

ModuleData::~ModuleData() {
    FreeLibrary(_module);
}

std::string_view ModuleData::Resource(LPCSTR type, WORD id) const {
    HRSRC found = FindResourceExA(_module, type, MAKEINTRESOURCEA(id), kJapanese);
    REQUIRE_MESSAGE(found != nullptr,
                    "expected resource " << id << " in language 0x0411, got error " << GetLastError());
    HGLOBAL loaded = LoadResource(_module, found);
    REQUIRE(loaded != nullptr);
    const void* bytes = LockResource(loaded);
    REQUIRE(bytes != nullptr);
    return {static_cast<const char*>(bytes), SizeofResource(_module, found)};
}

std::string Shown(std::wstring_view text) {
    std::string shown;
    std::size_t plain = 0;  // start of the run of printable units not yet converted
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] >= 0x20) continue;
        shown += InCodePage(text.substr(plain, i - plain), CP_UTF8);
        plain = i + 1;
        if (i == text.size()) break;
        if (text[i] == L'\n') {
            shown += "\\n";
        } else if (text[i] == L'\r') {
            shown += "\\r";
        } else {
            char escaped[8];
            wsprintfA(escaped, "\\x%02x", text[i]);
            shown += escaped;
        }
    }
    return shown;
}

}  // namespace testing
