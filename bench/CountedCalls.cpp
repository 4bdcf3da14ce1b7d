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
    decltype(&RegQueryValueExA) queryValue = nullptr;
    decltype(&GetFileAttributesA) fileAttributes = nullptr;
    decltype(&RegSetValueExA) setValue = nullptr;
    decltype(&RegDeleteValueA) deleteValue = nullptr;
    decltype(&RegOpenKeyExA) openKey = nullptr;
    decltype(&RegCloseKey) closeKey = nullptr;
} g_real;

bool g_counting = false;

class TimedCall {
public:
    explicit TimedCall(PlatformCall call) noexcept : _tally(g_tallies[static_cast<int>(call)]) {
        QueryPerformanceCounter(&_start);
    }
    ~TimedCall() {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        ++_tally.calls;
        _tally.ticks += now.QuadPart - _start.QuadPart;
    }
    TimedCall(const TimedCall&) = delete;
    TimedCall& operator=(const TimedCall&) = delete;

private:
    CallTally& _tally;
    LARGE_INTEGER _start;
};

LSTATUS WINAPI CountedQueryValue(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                 LPDWORD byteCount) {
    const TimedCall timed(data ? PlatformCall::ValueRead : PlatformCall::ValueProbe);
    return g_real.queryValue(key, name, reserved, type, data, byteCount);
}

DWORD WINAPI CountedFileAttributes(LPCSTR path) {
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

LSTATUS WINAPI CountedSetValue(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                               DWORD byteCount) {
    const TimedCall timed(PlatformCall::ValueWrite);
    return g_real.setValue(key, name, reserved, type, data, byteCount);
}

LSTATUS WINAPI CountedDeleteValue(HKEY key, LPCSTR name) {
    const TimedCall timed(PlatformCall::ValueDelete);
    return g_real.deleteValue(key, name);
}

LSTATUS WINAPI CountedOpenKey(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
    const TimedCall timed(PlatformCall::KeyOpen);
    return g_real.openKey(key, subKey, options, access, result);
}

LSTATUS WINAPI CountedCloseKey(HKEY key) {
    const TimedCall timed(PlatformCall::KeyClose);
    return g_real.closeKey(key);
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
        {"RegQueryValueExA", AsSlotValue(&CountedQueryValue),
         [](void* real) { Adopt(g_real.queryValue, real); }},
        {"GetFileAttributesA", AsSlotValue(&CountedFileAttributes),
         [](void* real) { Adopt(g_real.fileAttributes, real); }},
        {"RegSetValueExA", AsSlotValue(&CountedSetValue), [](void* real) { Adopt(g_real.setValue, real); }},
        {"RegDeleteValueA", AsSlotValue(&CountedDeleteValue),
         [](void* real) { Adopt(g_real.deleteValue, real); }},
        {"RegOpenKeyExA", AsSlotValue(&CountedOpenKey), [](void* real) { Adopt(g_real.openKey, real); }},
        {"RegCloseKey", AsSlotValue(&CountedCloseKey), [](void* real) { Adopt(g_real.closeKey, real); }},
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
