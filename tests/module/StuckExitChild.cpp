// A host that runs the command while a server never answers, then returns
// from main: the process must end at once with exit code 0, since nothing at
// the module's unload or process detach may wait for the stuck query.
// Usage: StuckExitChild <event name> <scratch key below HKCU>: the lists are
// the scratch key's, the event is set when OnCommand has returned.

#include "Exports.h"
#include "ImportTable.h"
#include "TempFolder.h"
#include "ZRegistry.h"

#include <windows.h>

#include <string>

namespace {

enum ChildExit : int { kReturned = 0, kBadArguments = 2, kNoModule = 3, kNoPatch = 4, kNoScratchKey = 5 };

HANDLE g_never = nullptr;  // never set

DWORD WINAPI NeverAnswers(LPCWSTR) {
    WaitForSingleObject(g_never, INFINITE);
    return INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return kBadArguments;
    const HANDLE returned = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
    g_never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!returned || !g_never) return kBadArguments;

    const zvk::ZRegistry scratch = zvk::ZRegistry(HKEY_CURRENT_USER).OpenKey(argv[2]);
    if (!scratch.Handle() || RegOverridePredefKey(HKEY_CURRENT_USER, scratch.Handle()) != ERROR_SUCCESS)
        return kNoScratchKey;

    const HMODULE module = LoadLibraryA((testing::ProgramFolder() + "\\Lumvane.dll").c_str());
    if (!module) return kNoModule;
    const auto onCommand = reinterpret_cast<OnCommandFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "OnCommand")));
    void** slot = testing::FindImportSlot(module, "KERNEL32.dll", "GetFileAttributesW");
    if (!onCommand || !slot || !testing::WriteImportSlot(slot, reinterpret_cast<void*>(&NeverAnswers)))
        return kNoPatch;

    onCommand(nullptr);
    SetEvent(returned);
    // The module stays loaded, as in the editor; the query is still stuck.
    return kReturned;
}
