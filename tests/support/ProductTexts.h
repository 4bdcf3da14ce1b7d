#pragma once

#include <string_view>

namespace testing {

// The module's texts exactly as the editor's users see them, written in UTF-8
// (so that a script read in the wrong code page shows as a difference).
inline constexpr std::u8string_view kMenuText = u8"最近使ったファイルから存在しないファイルを削除する";
inline constexpr std::u8string_view kStatusMessage =
    u8"最近使ったファイルから存在しないファイルを削除する\n"
    u8"最近使ったファイルから存在しないファイルを削除する";
inline constexpr std::u8string_view kUninstallQuestion = u8"アンインストールしてもよろしいですか？";
inline constexpr std::u8string_view kPlugInName =
    u8"最近使ったファイルから存在しないファイルを削除する（Lumvane）";
inline constexpr std::u8string_view kVersionText = u8"Ver 1.00 by Tavrin";

}  // namespace testing
