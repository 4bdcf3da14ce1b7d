#pragma once

// Internal to the framework: the thread slot that holds the current module
// state. It exists from attach to detach; a thread's entry is a plain pointer,
// so a thread that ends leaves nothing behind.

namespace afx_internal {

bool AllocateStateSlot() noexcept;
void FreeStateSlot() noexcept;

}  // namespace afx_internal
