#include "Exports.h"

#include "ModuleGlobals.h"
#include "ModuleState.h"

namespace {

constexpr UINT kEventStoreParam = 0x400;
constexpr UINT kEventSendParam = 0x40;
constexpr UINT kMessageStoredParam = 0x802;

}  // namespace

void WINAPI OnEvents(HWND hwndView, UINT nEvent, LPARAM lParam) {
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    // Store first: an event carrying both bits sends the value it brings.
    if (nEvent & kEventStoreParam) g_lStoredParam = lParam;
    if (nEvent & kEventSendParam) {
        SendMessageA(hwndView, kMessageStoredParam, static_cast<WPARAM>(g_lStoredParam), 0);
    }
}
