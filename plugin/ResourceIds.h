#pragma once

#include <windows.h>

// Identifiers of the module's resources, as the editor and PlugInProc use them.
inline constexpr UINT kMenuTextId = 1;
inline constexpr UINT kStatusMessageId = 2;
inline constexpr UINT kUninstallQuestionId = 3;
inline constexpr UINT kPlugInNameId = 4;
inline constexpr UINT kVersionTextId = 5;
inline constexpr UINT kSmallBitmapId = 101;  // 16x16
inline constexpr UINT kLargeBitmapId = 102;  // 24x24
