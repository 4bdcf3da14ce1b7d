#include "RuntimeLocks.h"

#include <windows.h>

// The 32-bit runtime unwinds with DWARF tables that it registers when the
// module loads; the lock of that registry is a semaphore it makes then and
// never closes, so each load and unload would leave one behind. Its code
// reaches CreateSemaphoreW through the import defined below, which notes that
// semaphore. The runtime's other semaphores come from its mutex-initialising
// function, and it closes them itself (the emergency arena's, at exit).
// The 64-bit runtime unwinds through the system's tables and registers none.
#if defined(__i386__)

extern "C" {
// libgcc's, beside each other in its gthr-win32 unit. Declared by no header.
void __gthr_win32_mutex_init_function(void*);  // NOLINT(bugprone-reserved-identifier)
void __gthr_win32_mutex_destroy(void*);        // NOLINT(bugprone-reserved-identifier)
}

namespace {

constinit HANDLE frameTableLock = nullptr;

bool CalledFromMutexInit(const void* returnAddress) noexcept {
    const auto caller = reinterpret_cast<UINT_PTR>(returnAddress);
    return caller > reinterpret_cast<UINT_PTR>(&__gthr_win32_mutex_init_function) &&
           caller < reinterpret_cast<UINT_PTR>(&__gthr_win32_mutex_destroy);
}

HANDLE WINAPI RuntimeCreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial, LONG maximum,
                                     LPCWSTR name) {
    // CreateSemaphoreW's own name is taken by the import below.
    HANDLE semaphore = CreateSemaphoreExW(attributes, initial, maximum, name, 0, SEMAPHORE_ALL_ACCESS);
    if (!CalledFromMutexInit(__builtin_return_address(0)) && !frameTableLock) frameTableLock = semaphore;
    return semaphore;
}

}  // namespace

// The import address the runtime's code calls CreateSemaphoreW through.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" decltype(&CreateSemaphoreW) runtimeCreateSemaphore asm("__imp__CreateSemaphoreW@16");
decltype(&CreateSemaphoreW) runtimeCreateSemaphore = &RuntimeCreateSemaphore;

#endif

namespace afx_internal {

void CloseFrameTableLock() noexcept {
#if defined(__i386__)
    if (!frameTableLock) return;
    CloseHandle(frameTableLock);
    frameTableLock = nullptr;
#endif
}

}  // namespace afx_internal
