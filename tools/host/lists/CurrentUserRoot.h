#pragma once

/// The root the lists are named under in messages and backup files.
inline constexpr wchar_t kCurrentUserRoot[] = L"HKEY_CURRENT_USER";
