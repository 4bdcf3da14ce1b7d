#include "ExceptionStorage.h"

#include "NoSlot.h"

#include <windows.h>

#include <cxxabi.h>
#include <exception>
#include <new>

// The runtime's view of a thread's state (libstdc++'s unwind-cxx.h, x86 and
// x86-64): defining the two functions below keeps its eh_globals.o, and with
// it the emulated thread-local storage, out of the link.
struct __cxxabiv1::__cxa_eh_globals {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

namespace {

struct ThreadState {
    __cxxabiv1::__cxa_eh_globals globals{};
    ThreadState* previous = nullptr;
    ThreadState* next = nullptr;
};

using afx_internal::kNoSlot;
constinit DWORD stateSlot = kNoSlot;
// Every thread's state, so that detach frees those of threads still running.
constinit SRWLOCK statesLock = SRWLOCK_INIT;
constinit ThreadState* states = nullptr;
// Static constructors and destructors run before attach and after detach,
// under the loader's lock, one thread at a time: they share this one.
constinit __cxxabiv1::__cxa_eh_globals loaderGlobals{};

ThreadState* CurrentState() noexcept {
    const DWORD lastError = GetLastError();
    auto* state = static_cast<ThreadState*>(TlsGetValue(stateSlot));
    SetLastError(lastError);
    return state;
}

ThreadState* CreateState() noexcept {
    void* memory = HeapAlloc(GetProcessHeap(), 0, sizeof(ThreadState));
    if (!memory) return nullptr;
    auto* state = new (memory) ThreadState;
    AcquireSRWLockExclusive(&statesLock);
    state->next = states;
    if (states) states->previous = state;
    states = state;
    ReleaseSRWLockExclusive(&statesLock);
    const DWORD lastError = GetLastError();
    TlsSetValue(stateSlot, state);
    SetLastError(lastError);
    return state;
}

void Unlink(ThreadState* state) noexcept {
    if (state->previous)
        state->previous->next = state->next;
    else
        states = state->next;
    if (state->next) state->next->previous = state->previous;
}

}  // namespace

namespace afx_internal {

bool AttachExceptionStorage() noexcept {
    if (stateSlot == kNoSlot) stateSlot = TlsAlloc();
    return stateSlot != kNoSlot;
}

void DetachExceptionStorage() noexcept {
    if (stateSlot == kNoSlot) return;
    // At a real unload no other thread runs the module's code, so the lock is
    // free. At process exit a thread the system ended may have held it: then
    // the states are left to the process's end, which frees them anyway,
    // rather than wait for a lock nobody will release.
    if (TryAcquireSRWLockExclusive(&statesLock)) {
        while (states) {
            ThreadState* state = states;
            Unlink(state);
            HeapFree(GetProcessHeap(), 0, state);
        }
        ReleaseSRWLockExclusive(&statesLock);
    }
    TlsFree(stateSlot);
    stateSlot = kNoSlot;
}

void ReleaseThreadExceptionStorage() noexcept {
    if (stateSlot == kNoSlot) return;
    ThreadState* state = CurrentState();
    if (!state) return;
    TlsSetValue(stateSlot, nullptr);
    AcquireSRWLockExclusive(&statesLock);
    Unlink(state);
    ReleaseSRWLockExclusive(&statesLock);
    HeapFree(GetProcessHeap(), 0, state);
}

}  // namespace afx_internal

bool PrepareThreadExceptionStorage() noexcept {
    if (stateSlot == kNoSlot) return true;
    return CurrentState() != nullptr || CreateState() != nullptr;
}

extern "C" __cxxabiv1::__cxa_eh_globals* __cxxabiv1::__cxa_get_globals() noexcept {
    if (stateSlot == kNoSlot) return &loaderGlobals;
    ThreadState* state = CurrentState();
    if (!state) state = CreateState();
    // A thread that throws without having prepared its state, with no memory
    // left for it: the runtime's own answer, as it would give it.
    if (!state) std::terminate();
    return &state->globals;
}

extern "C" __cxxabiv1::__cxa_eh_globals* __cxxabiv1::__cxa_get_globals_fast() noexcept {
    return __cxxabiv1::__cxa_get_globals();
}
