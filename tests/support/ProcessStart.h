#pragma once

#include <windows.h>

namespace testing {

/// Calls `start`, a CreateProcess call, and calls it again (twice at most)
/// while it fails with ERROR_INTERNAL_ERROR. Windows does not fail so; 64-bit
/// Wine 8 now and then does, under load, when the new process ends while it
/// is being set up, before any code of the program has run, so starting it
/// again repeats nothing. Any other failure is returned at once, with its error.
template <typename Start>
BOOL StartProcess(Start start) {
    BOOL started = start();
    for (int retry = 0; !started && GetLastError() == ERROR_INTERNAL_ERROR && retry < 2; ++retry) {
        Sleep(100);
        started = start();
    }
    return started;
}

}  // namespace testing
