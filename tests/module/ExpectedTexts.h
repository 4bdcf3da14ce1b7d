#pragma once

// The module's texts as the editor shows them (UTF-16, as stored).
inline constexpr wchar_t kExpectedQuestion[] = L"アンインストールしてもよろしいですか？";
inline constexpr wchar_t kExpectedName[] = L"最近使ったファイルから存在しないファイルを削除する（Lumvane）";
inline constexpr wchar_t kExpectedVersion[] = L"Ver 1.00 by Tavrin";

// The test program's own string table (HostStrings.rc) uses the same ids with
// other texts, so an answer from the wrong module shows.
inline constexpr char kHostQuestion[] = "host question 3";
inline constexpr char kHostName[] = "host name 4";
inline constexpr char kHostVersion[] = "host version 5";
