// The child run: when this program is started with kChildFlag, it becomes a
// small host for the module instead of a test run. It redirects
// HKEY_CURRENT_USER to the scratch key the parent prepared, loads the module,
// replaces the imports the faults need, runs OnCommand once and reports what
// it counted. Nothing of doctest runs in a child.

#include "ChildProtocol.h"
#include "Exports.h"
#include "ImportTable.h"
#include "TempFolder.h"
#include "ZRegistry.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace reliability {

namespace {

using SetValueFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);
using DeleteValueFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR);
using QueryValueFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
using AttributesFn = DWORD(WINAPI*)(LPCWSTR);
using MallocFn = void*(__cdecl*)(std::size_t);
using WaitFn = DWORD(WINAPI*)(HANDLE, DWORD);

// A failure the registry itself may report for a value it cannot store or load.
constexpr LSTATUS kInjectedRegistryError = ERROR_REGISTRY_IO_FAILED;

FaultPlan g_plan;
CallCounts g_counts;
bool g_armed = false;  // counting and faults only while OnCommand runs
std::vector<HKEY> g_keysRead;
std::wstring g_offlineRoot;
std::wstring g_stuckRoot;
HANDLE g_never;  // never set: what a stuck query waits for
// The command asks places other than local disks on threads of its own; only
// the thread that runs OnCommand is counted and faulted (so a plan's call k
// is the same call in every run), and the attribute counts are kept under a lock.
DWORD g_commandThread;
SRWLOCK g_countsLock = SRWLOCK_INIT;

SetValueFn g_realSetValue;
DeleteValueFn g_realDeleteValue;
QueryValueFn g_realQueryValue;
AttributesFn g_realAttributes;
MallocFn g_realMalloc;
WaitFn g_realWait;
using TickCountFn = decltype(&GetTickCount64);
TickCountFn g_realTickCount;
// How far the module's clock runs ahead of the real one, when the command
// was called (real clock), and how long its waits for places have taken.
volatile LONG64 g_clockAhead;
ULONGLONG g_calledAt;
unsigned long long g_waitedMs;
// The module's deadline for its answers, from the editor's call.
constexpr ULONGLONG kModuleDeadlineMs = 2000;

bool OnCommandThread() {
    return GetCurrentThreadId() == g_commandThread;
}

void DropFileList() {
    zvk::ZRegistry::DeleteTree(HKEY_CURRENT_USER, kRecentFileListKeyW);
}

std::wstring Widened(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

zvk::ZRegistryValue WideText(const std::string& ascii) {
    const std::wstring text = Widened(ascii);
    const auto* bytes = reinterpret_cast<const char*>(text.c_str());
    return {REG_SZ, std::string(bytes, (text.size() + 1) * sizeof(wchar_t))};
}

// One list changed as the plan's writer changes it, through the child's own
// (unreplaced) imports: File1, File2, ... read as stored, the new list
// written over them, the positions beyond it deleted.
bool ChangeList(const wchar_t* keyPath) {
    zvk::ZRegistry key;
    if (zvk::ZRegistry::OpenSubKey(HKEY_CURRENT_USER, keyPath, KEY_QUERY_VALUE | KEY_SET_VALUE, key) !=
        ERROR_SUCCESS)
        return false;
    std::vector<zvk::ZRegistryValue> old;
    for (int position = 1;; ++position) {
        zvk::ZRegistryValue value;
        if (key.ReadValue((L"File" + std::to_wstring(position)).c_str(), value) != zvk::ZReadResult::Read)
            break;
        old.push_back(std::move(value));
    }
    std::vector<zvk::ZRegistryValue> changed;
    if (g_plan.writerChange == "front") {
        changed.push_back(WideText(g_plan.writerEntry));
        changed.insert(changed.end(), old.begin(), old.end());
    } else if (g_plan.writerChange == "remove" && old.size() >= 2) {
        changed = old;
        changed.erase(changed.begin() + 1);
    } else if (g_plan.writerChange == "rewrite") {
        changed = {WideText(g_plan.writerEntry), WideText(g_plan.writerGone)};
    } else {
        return false;
    }
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if (key.WriteValue((L"File" + std::to_wstring(i + 1)).c_str(), changed[i]) != ERROR_SUCCESS)
            return false;
    }
    for (std::size_t position = old.size(); position > changed.size(); --position) {
        if (!key.DeleteValue((L"File" + std::to_wstring(position)).c_str())) return false;
    }
    return true;
}

// The planned writer, once.
void WriteLists() {
    if (g_counts.writerActed) return;
    bool changed = true;
    if (g_plan.writerLists & 1) changed = ChangeList(kRecentFileListKeyW) && changed;
    if (g_plan.writerLists & 2) changed = ChangeList(kRecentFolderListKeyW) && changed;
    g_counts.writerActed = changed ? 1 : 0;
}

// Every registry change passes here first; the planned kill happens before the
// change is made, as when the host is ended between two calls.
void BeforeChange() {
    if (++g_counts.changes == g_plan.killAtChange) TerminateProcess(GetCurrentProcess(), kKilled);
}

LSTATUS WINAPI SetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    if (g_armed) {
        BeforeChange();
        ++g_counts.writes;
        if (g_counts.writes == g_plan.dropFileListAtWrite) DropFileList();
        if (g_counts.writes == g_plan.failWrite) return kInjectedRegistryError;
    }
    return g_realSetValue(key, name, reserved, type, data, size);
}

LSTATUS WINAPI DeleteValue(HKEY key, LPCWSTR name) {
    if (g_armed) {
        BeforeChange();
        if (++g_counts.deletes == g_plan.failDelete) return kInjectedRegistryError;
    }
    return g_realDeleteValue(key, name);
}

int ListNumber(HKEY key) {
    for (std::size_t i = 0; i < g_keysRead.size(); ++i) {
        if (g_keysRead[i] == key) return static_cast<int>(i) + 1;
    }
    g_keysRead.push_back(key);
    return static_cast<int>(g_keysRead.size());
}

// Value names are "File<n>": plain ASCII.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// Replaces an existing value by a REG_SZ of the plan's text, through the real
// functions; the text must need more than `atLeastBytes` (the caller's buffer),
// so that the query about to run answers ERROR_MORE_DATA with the new size.
// False when there is no such value or the text is too short.
bool GrowValue(HKEY key, LPCWSTR name, DWORD atLeastBytes) {
    DWORD existing = 0;
    if (g_realQueryValue(key, name, nullptr, nullptr, nullptr, &existing) != ERROR_SUCCESS) return false;
    std::wstring text = Widened(g_plan.growTo);
    const std::size_t minimum = atLeastBytes / sizeof(wchar_t) + 1;
    if (text.size() < minimum) return false;
    return g_realSetValue(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

LSTATUS WINAPI QueryValue(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (g_armed) {
        const int list = ListNumber(key);
        ++g_counts.reads;
        if (g_counts.reads == g_plan.failRead) {
            g_counts.faultedReadList = list;
            g_counts.faultedReadName = name ? Narrow(name) : "";
            return kInjectedRegistryError;
        }
        if (g_counts.reads == g_plan.growAtRead && GrowValue(key, name, size ? *size : 0)) {
            g_counts.faultedReadList = list;
            g_counts.faultedReadName = name ? Narrow(name) : "";
        }
    }
    return g_realQueryValue(key, name, reserved, type, data, size);
}

DWORD WINAPI GetAttributes(LPCWSTR path) {
    const bool offline = !g_offlineRoot.empty() && path && IsBelowRoot(path, g_offlineRoot);
    const bool stuck = !g_stuckRoot.empty() && path && IsBelowRoot(path, g_stuckRoot);
    AcquireSRWLockExclusive(&g_countsLock);
    const bool armed = g_armed;
    const bool drop = armed && ++g_counts.queries == g_plan.dropFileListAtQuery;
    g_counts.offlineQueries += armed && offline;
    g_counts.stuckQueries += armed && stuck;
    const bool write = armed && OnCommandThread() && ++g_counts.commandQueries == g_plan.writeAtQuery;
    ReleaseSRWLockExclusive(&g_countsLock);
    if (drop) DropFileList();
    if (write) WriteLists();
    if (stuck) WaitForSingleObject(g_never, INFINITE);
    if (armed && offline) {
        SetLastError(ERROR_BAD_NETPATH);
        return INVALID_FILE_ATTRIBUTES;
    }
    return g_realAttributes(path);
}

// The module's clock: the real one, put ahead whenever its waits for places
// have taken the plan's cap.
ULONGLONG WINAPI ModuleTickCount() {
    return g_realTickCount() + static_cast<ULONGLONG>(InterlockedCompareExchange64(&g_clockAhead, 0, 0));
}

// The module's wait for its places, shortened to the plan's cap: once its
// waits have taken that long, its clock jumps to just past its deadline, so it
// stops waiting and asking as it would at the deadline, only sooner, and
// writes back as it would then.
DWORD WINAPI CappedWait(HANDLE handle, DWORD milliseconds) {
    // A wait that only looks (no time given) is not the wait for the places.
    if (g_armed && g_plan.writeAtWait && milliseconds > 0 && OnCommandThread()) WriteLists();
    const auto cap = static_cast<unsigned long long>(g_plan.answerWaitCap);
    if (cap == 0 || milliseconds == 0 || !OnCommandThread()) return g_realWait(handle, milliseconds);
    const unsigned long long left = cap > g_waitedMs ? cap - g_waitedMs : 0;
    const ULONGLONG start = g_realTickCount();
    const DWORD result =
        g_realWait(handle, static_cast<DWORD>(std::min<unsigned long long>(milliseconds, left)));
    g_waitedMs += g_realTickCount() - start;
    const ULONGLONG pastDeadline = g_calledAt + kModuleDeadlineMs + 1;
    const ULONGLONG now = g_realTickCount();
    if (result == WAIT_TIMEOUT && g_waitedMs >= cap && now < pastDeadline)
        InterlockedExchange64(&g_clockAhead, static_cast<LONG64>(pastDeadline - now));
    return result;
}

// Fresh blocks are filled with a non-zero pattern, past their end too, as a
// debug heap does: code that reads beyond what it allocated (an unterminated
// value taken as text) then picks up bytes a clean heap would hide as zeros.
constexpr std::size_t kPoisonedSlack = 64;
constexpr int kPoison = 0xCD;

void* __cdecl Allocate(std::size_t size) {
    if (!OnCommandThread()) {
        AcquireSRWLockShared(&g_countsLock);
        const bool fail = g_armed && g_plan.failThreadAllocations;
        ReleaseSRWLockShared(&g_countsLock);
        return fail ? nullptr : g_realMalloc(size);
    }
    if (!g_armed) return g_realMalloc(size);
    if (++g_counts.allocations == g_plan.failAllocation) return nullptr;
    if (size > std::numeric_limits<std::size_t>::max() - kPoisonedSlack) return nullptr;
    void* block = g_realMalloc(size + kPoisonedSlack);
    if (block) std::memset(block, kPoison, size + kPoisonedSlack);
    return block;
}

// Replaces one import slot of the module for the rest of the child's life.
template <typename Fn>
bool Replace(HMODULE module, const char* dll, const char* function, Fn replacement, Fn& real) {
    void** slot = testing::FindImportSlot(module, dll, function);
    if (!slot) {
        std::fprintf(stderr, "child: the module does not import %s!%s\n", dll, function);
        return false;
    }
    real = reinterpret_cast<Fn>(*slot);
    if (!testing::WriteImportSlot(slot, reinterpret_cast<void*>(replacement))) {
        std::fprintf(stderr, "child: cannot patch %s!%s: error %lu\n", dll, function, GetLastError());
        return false;
    }
    return true;
}

// Ends the child with the exception's code and no crash dialog or debugger,
// so the parent sees the crash as an exit code.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS*) {
    return EXCEPTION_EXECUTE_HANDLER;
}

unsigned RunChild(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(&EndOnCrash);

    // <program> --child <scratch key below HKCU> <report file> [faults...]
    if (argc < 4) return kBadArguments;
    for (int i = 4; i < argc; ++i) {
        if (!ParseArgument(argv[i], g_plan)) {
            std::fprintf(stderr, "child: unknown argument %s\n", argv[i]);
            return kBadArguments;
        }
    }

    g_offlineRoot = Widened(g_plan.offlineRoot);
    g_stuckRoot = Widened(g_plan.stuckRoot);
    g_never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_never) return kBadArguments;
    g_commandThread = GetCurrentThreadId();

    zvk::ZRegistry scratch;
    if (zvk::ZRegistry::OpenSubKey(HKEY_CURRENT_USER, Widened(argv[2]).c_str(), KEY_ALL_ACCESS, scratch) !=
        ERROR_SUCCESS)
        return kNoScratchKey;
    if (RegOverridePredefKey(HKEY_CURRENT_USER, scratch.Handle()) != ERROR_SUCCESS) return kNoScratchKey;

    const HMODULE module = LoadLibraryA((testing::ProgramFolder() + "\\Lumvane.dll").c_str());
    if (!module) return kNoModule;
    const auto onCommand =
        reinterpret_cast<OnCommandFunction>(reinterpret_cast<void*>(GetProcAddress(module, "OnCommand")));
    if (!onCommand) return kNoExport;

    if (!Replace(module, "ADVAPI32.dll", "RegSetValueExW", &SetValue, g_realSetValue) ||
        !Replace(module, "ADVAPI32.dll", "RegDeleteValueW", &DeleteValue, g_realDeleteValue) ||
        !Replace(module, "ADVAPI32.dll", "RegQueryValueExW", &QueryValue, g_realQueryValue) ||
        !Replace(module, "KERNEL32.dll", "GetFileAttributesW", &GetAttributes, g_realAttributes) ||
        !Replace(module, "msvcrt.dll", "malloc", &Allocate, g_realMalloc) ||
        !Replace(module, "KERNEL32.dll", "WaitForSingleObject", &CappedWait, g_realWait) ||
        !Replace(module, "KERNEL32.dll", "GetTickCount64", &ModuleTickCount, g_realTickCount)) {
        return kNoImport;
    }

    g_armed = true;
    g_calledAt = g_realTickCount();
    onCommand(nullptr);
    AcquireSRWLockExclusive(&g_countsLock);
    g_armed = false;
    const CallCounts counts = g_counts;
    ReleaseSRWLockExclusive(&g_countsLock);

    FILE* report = std::fopen(argv[3], "wb");
    if (!report) return kNoReport;
    // Returning ends the host with the stuck query still blocked, as the editor ends.
    const std::string text = Format(counts);
    const bool written = std::fwrite(text.data(), 1, text.size(), report) == text.size();
    if (std::fclose(report) != 0 || !written) return kNoReport;
    return kReturned;
}

// Decides before doctest's main runs: a child never reaches it.
[[maybe_unused]] const bool g_isChild = [] {
    if (__argc >= 2 && std::string(__argv[1]) == kChildFlag) ExitProcess(RunChild(__argc, __argv));
    return false;
}();

}  // namespace

}  // namespace reliability
