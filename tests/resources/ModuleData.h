#pragma once

#include "CodePageText.h"
#include "LifetimeBound.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace testing {

/// Every resource of the module is tagged Japanese.
inline constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

/// Full path of the built Lumvane.dll beside the test program.
std::string ModuleDataPath();

/// Lumvane.dll mapped as a data file: its resources readable, its code not run.
class ModuleData {
public:
    ModuleData();
    ~ModuleData();
    ModuleData(const ModuleData&) = delete;
    ModuleData& operator=(const ModuleData&) = delete;

    HMODULE Handle() const noexcept { return _module; }

    /// The bytes of one resource in Japanese, inside the mapped module; fails
    /// the test when it is missing.
    std::string_view Resource(LPCSTR type, WORD id) const LUMVANE_LIFETIMEBOUND;

private:
    HMODULE _module = nullptr;
};

/// UTF-16 text in UTF-8 for test messages, control characters escaped (\n, \r, \x01).
std::string Shown(std::wstring_view text);

}  // namespace testing
