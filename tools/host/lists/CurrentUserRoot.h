#pragma once

#include "RecentListKeys.h"

inline constexpr wchar_t kCurrentUserRoot[] = L"HKEY_CURRENT_USER";
