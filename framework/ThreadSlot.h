#pragma once

// Internal to the framework: the thread slot that holds the current module
// state. It exists from attach to detach; a thread's entry is a plain pointer,
// so a thread that ends leaves nothing behind.

#include <windows.h>

namespace afx_internal {

bool AllocateStateSlot() noexcept;
void FreeStateSlot() noexcept;
/// The slot's index; TLS_OUT_OF_INDEXES when none is allocated.
DWORD StateSlotIndex() noexcept;

}  // namespace afx_internal
