#pragma once

#include "ScratchRegistry.h"

#include <windows.h>

#include <string>

// The suite's texts are UTF-8, so that names outside the ANSI code page can be
// written, and registry values are compared as the registry stores them (text
// values in UTF-16): a narrow read would hand over a lossy copy of such names.
namespace reliability {

using testing::ValueMap;
using zvk::ZRegistryValue;

std::wstring FromUtf8(const std::string& utf8);
std::string ToUtf8(const std::wstring& text);
/// UTF-8 text in the ANSI code page, as narrow functions would take it.
std::string ToAnsi(const std::string& utf8);
/// ANSI bytes as UTF-8, as the system converts narrow text it is handed.
std::string AnsiToUtf8(const std::string& ansi);

using zvk::IsStringType;

/// A REG_SZ value of `utf8` as the editor writes one: UTF-16 and a terminator.
ZRegistryValue TextValue(const std::string& utf8);
/// A value of a string type holding `bytes` (zeros and all, no terminator
/// added) converted from the ANSI code page, as RegSetValueExA stores them.
ZRegistryValue FromNarrow(DWORD type, const std::string& bytes);

/// The text the rules read a value as (UTF-8): for a string type its UTF-16
/// text up to the first zero, for any other type its bytes up to the first
/// zero in the ANSI code page.
std::string TextOf(const ZRegistryValue& value);
/// True when the value holds no data: the end of a list.
bool HoldsNoData(const ZRegistryValue& value);

}  // namespace reliability
