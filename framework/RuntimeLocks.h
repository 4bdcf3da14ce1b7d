#pragma once

// The lock the 32-bit C++ runtime keeps for its table of unwind data.

namespace afx_internal {

/// At detach: closes that lock's semaphore, which the runtime never closes.
/// Only its uncontended use follows (the table's deregistration after
/// DllMain), which does not touch the semaphore.
void CloseFrameTableLock() noexcept;

}  // namespace afx_internal
