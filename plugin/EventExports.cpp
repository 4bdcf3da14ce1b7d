#include "Exports.h"

#include "HostMessages.h"
#include "ModuleGlobals.h"
#include "ModuleState.h"

void WINAPI OnEvents(HWND hwndView, UINT nEvent, LPARAM lParam) {
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    // Store first: an event carrying both bits sends the value it brings.
    if (nEvent & kEventStoreParam) g_lStoredParam = lParam;
    if (nEvent & kEventSendParam) {
        SendMessageA(hwndView, kMessageStoredParam, static_cast<WPARAM>(g_lStoredParam), 0);
    }
}
