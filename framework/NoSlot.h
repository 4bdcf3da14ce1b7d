#pragma once

#include <windows.h>

namespace afx_internal {

/// The index of no thread slot (TLS_OUT_OF_INDEXES), as a constant that
/// constinit initialisers take.
inline constexpr DWORD kNoSlot = 0xFFFFFFFF;
static_assert(kNoSlot == TLS_OUT_OF_INDEXES);

}  // namespace afx_internal
