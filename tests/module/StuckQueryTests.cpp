// A place that does not answer while the editor unloads the module or ends:
// the module's thread keeps it mapped until its query has returned, then it
// really goes; and nothing at unload or exit waits for the query.

#include "ImportPatch.h"
#include "LumvaneModule.h"
#include "RecentListKeys.h"
#include "ScratchRegistry.h"
#include "TempFolder.h"

#include <doctest.h>

#include <string>

namespace {

constexpr wchar_t kStuckEntry[] = L"\\\\stuck\\share\\a.txt";

struct StuckQuery {
    HANDLE released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    LONG entered = 0;
    const wchar_t* place = nullptr;  ///< the paths that block start with it
    UINT driveType = DRIVE_UNKNOWN;  ///< what its root reports, if a drive letter
    void* real = nullptr;
    void* realDriveType = nullptr;
};
StuckQuery* g_stuck = nullptr;

// The module's attribute query: below the stuck place it blocks until
// released, then answers "not found"; everything else is asked for real.
DWORD WINAPI StuckGetFileAttributesW(LPCWSTR path) {
    if (std::wstring(path).rfind(g_stuck->place, 0) != 0) {
        return reinterpret_cast<decltype(&GetFileAttributesW)>(g_stuck->real)(path);
    }
    InterlockedIncrement(&g_stuck->entered);
    WaitForSingleObject(g_stuck->released, INFINITE);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
}

// The stuck drive letter's type, as Windows reports it; asked on one of the
// module's threads, which asks a fixed disk itself and hands a mapped drive to
// a thread of its own.
UINT WINAPI StuckGetDriveTypeW(LPCWSTR root) {
    if (root && std::wstring(root).rfind(g_stuck->place, 0) == 0) return g_stuck->driveType;
    return reinterpret_cast<decltype(&GetDriveTypeW)>(g_stuck->realDriveType)(root);
}

bool WaitUntil(DWORD timeout, bool (*done)()) {
    const ULONGLONG until = GetTickCount64() + timeout;
    while (!done()) {
        if (GetTickCount64() > until) return false;
        Sleep(10);
    }
    return true;
}

void StoreStuckList(const wchar_t* entry = kStuckEntry) {
    testing::WriteStoredValues(HKEY_CURRENT_USER, kRecentFileListKey,
                               {{"File1", testing::Utf16Value(entry)}});
}

}  // namespace

TEST_CASE("unloaded while a query is stuck: the module stays until the query returns, then goes") {
    struct StuckCase {
        const char* name;
        const wchar_t* place;
        const wchar_t* entry;
        UINT driveType;
    };
    // A server, asked by a thread of its own; a local disk, asked by the
    // thread that asked its type; a mapped drive, whose type is asked first
    // and which is then handed to another thread.
    const StuckCase cases[] = {{"a server", L"\\\\stuck\\", kStuckEntry, DRIVE_UNKNOWN},
                               {"a fixed disk", L"F:\\", L"F:\\a.txt", DRIVE_FIXED},
                               {"a mapped drive", L"N:\\", L"N:\\a.txt", DRIVE_REMOTE}};
    for (const StuckCase& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        const testing::RedirectedCurrentUser scratch;
        StoreStuckList(c.entry);
        static StuckQuery stuck;  // reached by the module's thread until it returns
        ResetEvent(stuck.released);
        stuck.entered = 0;
        stuck.place = c.place;
        stuck.driveType = c.driveType;
        g_stuck = &stuck;
        REQUIRE(stuck.released != nullptr);

        const std::string path = testing::ModulePath();
        const HMODULE module = LoadLibraryA(path.c_str());
        REQUIRE_MESSAGE(module != nullptr, "loading " << path << ": error " << GetLastError());
        const auto onCommand = reinterpret_cast<testing::OnCommandFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, "OnCommand")));
        const bool exported = onCommand != nullptr;
        REQUIRE_MESSAGE(exported, "expected the export OnCommand, got none");
        {
            const testing::ScopedImportPatch attributes(module, "KERNEL32.dll", "GetFileAttributesW",
                                                        reinterpret_cast<void*>(&StuckGetFileAttributesW));
            const testing::ScopedImportPatch driveType(module, "KERNEL32.dll", "GetDriveTypeW",
                                                       reinterpret_cast<void*>(&StuckGetDriveTypeW));
            stuck.real = attributes.Original();
            stuck.realDriveType = driveType.Original();
            onCommand(nullptr);
        }
        CHECK_MESSAGE(stuck.entered == 1, "expected one query stuck, got " << stuck.entered);
        const auto list = testing::ReadStoredValues(HKEY_CURRENT_USER, kRecentFileListKey);
        CHECK_MESSAGE(list.size() == 1, "expected the stuck entry kept, got " << list.size() << " values");

        FreeLibrary(module);
        CHECK_MESSAGE(GetModuleHandleA(path.c_str()) == module,
                      "expected the module to stay mapped while its query is stuck, got it unloaded");

        SetEvent(stuck.released);
        static std::string modulePath;
        modulePath = path;
        const bool gone = WaitUntil(5000, [] { return GetModuleHandleA(modulePath.c_str()) == nullptr; });
        CHECK_MESSAGE(gone, "expected the module unloaded once its last query returned, got it still loaded");
    }
}

TEST_CASE("a host that ends while a query is stuck ends at once, with its own exit code") {
    const testing::RedirectedCurrentUser scratch;
    StoreStuckList();
    const std::string eventName = "Local\\lumvane-stuck-exit-" + std::to_string(GetCurrentProcessId());
    const HANDLE returned = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
    REQUIRE(returned != nullptr);

    std::string commandLine = "\"" + testing::ProgramFolder() + "\\StuckExitChild.exe\" " + eventName +
                              " \"" + scratch.ScratchPath() + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    REQUIRE_MESSAGE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &child),
                    "starting " << commandLine << ": error " << GetLastError());
    CloseHandle(child.hThread);

    const HANDLE either[] = {returned, child.hProcess};
    const DWORD first = WaitForMultipleObjects(2, either, FALSE, 30000);
    CHECK_MESSAGE(first == WAIT_OBJECT_0,
                  "expected the child's command to return, got wait result " << first);
    const ULONGLONG commandReturned = GetTickCount64();
    const DWORD ended = WaitForSingleObject(child.hProcess, 10000);
    const ULONGLONG exitTook = GetTickCount64() - commandReturned;
    CHECK_MESSAGE(ended == WAIT_OBJECT_0, "expected the child to end, got it still running after 10 s");
    if (ended != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);  // only this test's own child
    DWORD exitCode = 0;
    GetExitCodeProcess(child.hProcess, &exitCode);
    CHECK_MESSAGE(exitCode == 0, "expected exit code 0, got " << exitCode);
    CHECK_MESSAGE(exitTook < 2000,
                  "expected the child to end at once after its command, got " << exitTook << " ms");
    CloseHandle(child.hProcess);
    CloseHandle(returned);
}
