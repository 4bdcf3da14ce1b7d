// A module that runs the real Lumvane.dll's command while the server share
// \\silent\share never answers: attribute queries below it, made by the real
// module or by lumvane-host itself, block until the process ends. So list and
// run meet a place that gives no answer in time. Under Wine no query blocks,
// so the silence is simulated through the import tables, as Windows gives it.

#include "ImportTable.h"
#include "TempFolder.h"

#include <windows.h>

#include <cwchar>

namespace {

HANDLE g_never = nullptr;  // never set
decltype(&GetFileAttributesW) g_real = nullptr;
using CommandFunction = void(WINAPI*)(HWND);
CommandFunction g_realCommand = nullptr;

DWORD WINAPI SilentAttributes(LPCWSTR path) {
    if (std::wcsncmp(path, L"\\\\silent\\", 9) == 0) WaitForSingleObject(g_never, INFINITE);
    return g_real(path);
}

bool Silence(HMODULE module) {
    void** slot = testing::FindImportSlot(module, "KERNEL32.dll", "GetFileAttributesW");
    if (!slot) return false;
    if (!g_real) g_real = reinterpret_cast<decltype(&GetFileAttributesW)>(*slot);
    return testing::WriteImportSlot(slot, reinterpret_cast<void*>(&SilentAttributes));
}

}  // namespace

extern "C" {

// The tool asks its reasons before it runs the command, so its own queries
// are silenced as soon as it has loaded this module.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        return g_never && Silence(GetModuleHandleW(nullptr));
    }
    return TRUE;
}

void WINAPI OnCommand(HWND window) {
    if (!g_realCommand) {
        const HMODULE real = LoadLibraryA((testing::ProgramFolder() + "\\Lumvane.dll").c_str());
        if (!real || !Silence(real)) return;
        g_realCommand = reinterpret_cast<CommandFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(real, "OnCommand")));
    }
    if (g_realCommand) g_realCommand(window);
}
LRESULT WINAPI PlugInProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
}
