#include "ModuleState.h"

#include "NoSlot.h"
#include "ThreadSlot.h"

namespace {

using afx_internal::kNoSlot;

constinit AFX_MODULE_STATE moduleState;

constinit DWORD stateSlot = kNoSlot;

}  // namespace

namespace afx_internal {

bool AllocateStateSlot() noexcept {
    if (stateSlot == kNoSlot) stateSlot = TlsAlloc();
    return stateSlot != kNoSlot;
}

void FreeStateSlot() noexcept {
    if (stateSlot == kNoSlot) return;
    TlsFree(stateSlot);
    stateSlot = kNoSlot;
}

DWORD StateSlotIndex() noexcept {
    return stateSlot;
}

}  // namespace afx_internal

AFX_MODULE_STATE* AfxGetStaticModuleState() noexcept {
    return &moduleState;
}

AFX_MODULE_STATE* AfxGetModuleState() noexcept {
    if (stateSlot == kNoSlot) return &moduleState;
    // TlsGetValue clears the last error; the caller's must survive a lookup.
    const DWORD lastError = GetLastError();
    auto* current = static_cast<AFX_MODULE_STATE*>(TlsGetValue(stateSlot));
    SetLastError(lastError);
    return current ? current : &moduleState;
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* newState) noexcept
    : _previous(nullptr), _active(stateSlot != kNoSlot) {
    if (!_active) return;
    const DWORD lastError = GetLastError();
    _previous = TlsGetValue(stateSlot);
    TlsSetValue(stateSlot, newState);
    SetLastError(lastError);
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() {
    if (_active) TlsSetValue(stateSlot, _previous);
}
