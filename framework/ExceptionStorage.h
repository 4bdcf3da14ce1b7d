#pragma once

// Each thread's exception state (the exceptions it has caught and how many it
// is throwing), which the C++ runtime asks for at every throw and catch. The
// runtime's own keeps it in emulated thread-local storage, allocated at a
// thread's first throw, and ends the process when that allocation fails; here
// it is allocated ahead, where a failure can still be answered.

namespace afx_internal {

/// At attach: the thread slot the states hang on. False fails the load.
bool AttachExceptionStorage() noexcept;
/// At detach: frees every thread's state and the slot.
void DetachExceptionStorage() noexcept;
/// When a thread ends: frees its state.
void ReleaseThreadExceptionStorage() noexcept;

}  // namespace afx_internal

/// Makes sure the calling thread has its exception state, so that nothing it
/// throws afterwards needs memory for it. False when there is no memory for it:
/// the caller must then not run anything that may throw.
bool PrepareThreadExceptionStorage() noexcept;
