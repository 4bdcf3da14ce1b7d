#include "Exports.h"

#include "ExceptionStorage.h"
#include "ModuleState.h"
#include "RecentListCleaner.h"

void WINAPI OnCommand(HWND) {
    // The editor waits from its call: everything the command does counts.
    const Deadline deadline = Deadline::FromNow(kAnswerTime);
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    // Raising any exception needs this thread's exception state; with no
    // memory even for that, the command could not report the lack of it, so
    // it does not start (the lists stay as they are).
    if (!PrepareThreadExceptionStorage()) return;
    // A C++ exception must not cross into the editor, which is built by another
    // compiler and would be terminated by it. The cleaner writes every survivor
    // before it deletes anything, so stopping here loses no entry.
    try {
        CleanRecentLists(deadline);
    } catch (...) {
    }
}

BOOL WINAPI QueryStatus(HWND, LPBOOL pbChecked) {
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    if (pbChecked) *pbChecked = FALSE;
    return TRUE;
}
