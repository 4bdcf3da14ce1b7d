#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace testing {

/// UTF-8 text (as the tests write their expected texts) in UTF-16.
std::wstring Wide(std::u8string_view text);
/// UTF-16 text in a code page (CP_ACP: as LoadStringA gives the module's
/// texts), with whether any character had no mapping there.
std::string InCodePage(std::wstring_view text, UINT codePage, bool* lossy = nullptr);
/// Text in a code page (CP_UTF8, CP_ACP, ...) in UTF-16.
std::wstring FromCodePage(std::string_view text, UINT codePage);

}  // namespace testing
