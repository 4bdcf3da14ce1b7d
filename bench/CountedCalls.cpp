#include "CountedCalls.h"

#include "ImportTable.h"

#include <cstring>
#include <stdexcept>

namespace bench {

namespace {

void WriteSlot(void** slot, void* value) {
    if (!testing::WriteImportSlot(slot, value)) {
        throw std::runtime_error("VirtualProtect of an import slot failed with error " +
                                 std::to_string(GetLastError()));
    }
}

// The stand-ins are plain functions with the platform's signatures, so what
// they count and whom they pass calls on to live here, for one counter at a time.
CallTally g_tallies[kPlatformCallKinds];

struct RealFunctions {
    decltype(&RegQueryValueExW) queryValue = nullptr;
    decltype(&GetFileAttributesW) fileAttributes = nullptr;
    decltype(&RegSetValueExW) setValue = nullptr;
    decltype(&RegDeleteValueW) deleteValue = nullptr;
    decltype(&RegOpenKeyExW) openKey = nullptr;
    decltype(&RegCloseKey) closeKey = nullptr;
    decltype(&GetDriveTypeW) driveType = nullptr;
    decltype(&RegNotifyChangeKeyValue) changeNotify = nullptr;
} g_real;

bool g_counting = false;

class TimedCall {
public:
    explicit TimedCall(PlatformCall call) noexcept : _call(call) { QueryPerformanceCounter(&_start); }
    ~TimedCall() {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        CallTally& tally = g_tallies[static_cast<int>(_call)];
        ++tally.calls;
        tally.ticks += now.QuadPart - _start.QuadPart;
    }
    TimedCall(const TimedCall&) = delete;
    TimedCall& operator=(const TimedCall&) = delete;

    /// The kind is known only once the call has answered.
    void CountAs(PlatformCall call) noexcept { _call = call; }

private:
    PlatformCall _call;
    LARGE_INTEGER _start;
};

LSTATUS WINAPI CountedQueryValue(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                 LPDWORD byteCount) {
    TimedCall timed(PlatformCall::ValueRead);
    const LSTATUS status = g_real.queryValue(key, name, reserved, type, data, byteCount);
    if (!data || status == ERROR_MORE_DATA) timed.CountAs(PlatformCall::ValueProbe);
    return status;
}

DWORD WINAPI CountedFileAttributes(LPCWSTR path) {
    // The timer's QueryPerformanceCounter must not replace the last error.
    DWORD attributes = 0;
    DWORD error = 0;
    {
        const TimedCall timed(PlatformCall::AttributeQuery);
        attributes = g_real.fileAttributes(path);
        error = GetLastError();
    }
    SetLastError(error);
    return attributes;
}

LSTATUS WINAPI CountedSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                               DWORD byteCount) {
    const TimedCall timed(PlatformCall::ValueWrite);
    return g_real.setValue(key, name, reserved, type, data, byteCount);
}

LSTATUS WINAPI CountedDeleteValue(HKEY key, LPCWSTR name) {
    const TimedCall timed(PlatformCall::ValueDelete);
    return g_real.deleteValue(key, name);
}

LSTATUS WINAPI CountedOpenKey(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result) {
    const TimedCall timed(PlatformCall::KeyOpen);
    return g_real.openKey(key, subKey, options, access, result);
}

LSTATUS WINAPI CountedCloseKey(HKEY key) {
    const TimedCall timed(PlatformCall::KeyClose);
    return g_real.closeKey(key);
}

UINT WINAPI CountedDriveType(LPCWSTR root) {
    const TimedCall timed(PlatformCall::DriveType);
    return g_real.driveType(root);
}

LSTATUS WINAPI CountedChangeNotify(HKEY key, BOOL subtree, DWORD filter, HANDLE event, BOOL asynchronous) {
    const TimedCall timed(PlatformCall::ChangeNotify);
    return g_real.changeNotify(key, subtree, filter, event, asynchronous);
}

// Function and object pointers have the same size on this platform; the
// import table holds the former as the latter.
template <typename Function>
void* AsSlotValue(Function function) {
    return reinterpret_cast<void*>(function);
}

template <typename Function>
void Adopt(Function& into, void* slotValue) {
    into = reinterpret_cast<Function>(slotValue);
}

}  // namespace

CountedCalls::CountedCalls(HMODULE module) {
    if (g_counting) throw std::logic_error("only one CountedCalls at a time");
    for (CallTally& tally : g_tallies) tally = {};

    struct Target {
        const char* name;
        void* standIn;
        void (*adopt)(void*);
    };
    const Target targets[] = {
        {"RegQueryValueExW", AsSlotValue(&CountedQueryValue),
         [](void* real) { Adopt(g_real.queryValue, real); }},
        {"GetFileAttributesW", AsSlotValue(&CountedFileAttributes),
         [](void* real) { Adopt(g_real.fileAttributes, real); }},
        {"RegSetValueExW", AsSlotValue(&CountedSetValue), [](void* real) { Adopt(g_real.setValue, real); }},
        {"RegDeleteValueW", AsSlotValue(&CountedDeleteValue),
         [](void* real) { Adopt(g_real.deleteValue, real); }},
        {"RegOpenKeyExW", AsSlotValue(&CountedOpenKey), [](void* real) { Adopt(g_real.openKey, real); }},
        {"RegCloseKey", AsSlotValue(&CountedCloseKey), [](void* real) { Adopt(g_real.closeKey, real); }},
        {"GetDriveTypeW", AsSlotValue(&CountedDriveType), [](void* real) { Adopt(g_real.driveType, real); }},
        {"RegNotifyChangeKeyValue", AsSlotValue(&CountedChangeNotify),
         [](void* real) { Adopt(g_real.changeNotify, real); }},
    };
    try {
        for (const Target& target : targets) {
            void** slot = testing::FindImportSlot(module, nullptr, target.name);
            if (!slot) {
                _notImported.emplace_back(target.name);
                continue;
            }
            target.adopt(*slot);
            _patches.push_back({slot, *slot});
            WriteSlot(slot, target.standIn);
        }
    } catch (...) {
        for (const Patch& patch : _patches) WriteSlot(patch.slot, patch.original);
        throw;
    }
    g_counting = true;
}

CountedCalls::~CountedCalls() {
    for (const Patch& patch : _patches) {
        DWORD oldProtection = 0;
        if (VirtualProtect(patch.slot, sizeof *patch.slot, PAGE_READWRITE, &oldProtection)) {
            *patch.slot = patch.original;
            VirtualProtect(patch.slot, sizeof *patch.slot, oldProtection, &oldProtection);
        }
    }
    g_counting = false;
}

CallTally CountedCalls::Tally(PlatformCall call) const {
    return g_tallies[static_cast<int>(call)];
}

}  // namespace bench
