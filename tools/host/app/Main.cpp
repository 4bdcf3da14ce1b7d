#include "app/HostMain.h"

#include <windows.h>

int main() {
    // A module that cannot be loaded, or crashes, is reported here, not in a
    // system dialog or a debugger waiting for the user.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
    return HostMain();
}
