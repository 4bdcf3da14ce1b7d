// Loading and unloading the module many times, as a host that loads plug-ins
// on demand does: it attaches and detaches fully each time and leaves nothing
// of its own behind (handles, memory, thread slots).

#include "LumvaneModule.h"
#include "RedirectedCurrentUser.h"
#include "TempFolder.h"

#include <doctest.h>

#include <string>

namespace {

constexpr int kCycles = 200;

struct ProcessCounts {
    DWORD handles = 0;            // GetProcessHandleCount; Wine 8 answers 0
    HANDLE nextHandle = nullptr;  // the value a new handle gets: leaked handles push it up under Wine
    SIZE_T privateBytes = 0;      // committed private memory, summed over the address space
    DWORD freeTlsSlot = 0;        // the lowest free thread slot: leaked slots push it up
};

// Wine 8 reports neither GetProcessHandleCount (0) nor PrivateUsage (0), so
// memory is summed with VirtualQuery, which both report alike, and handles are
// also watched through the value the next handle gets (Wine hands out the
// lowest free one).
SIZE_T CommittedPrivateBytes() {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region = {};
    for (const BYTE* address = nullptr; VirtualQuery(address, &region, sizeof region) == sizeof region;
         address = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    }
    return total;
}

ProcessCounts Measure() {
    ProcessCounts counts;
    GetProcessHandleCount(GetCurrentProcess(), &counts.handles);
    counts.nextHandle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(counts.nextHandle);
    counts.privateBytes = CommittedPrivateBytes();
    counts.freeTlsSlot = TlsAlloc();
    TlsFree(counts.freeTlsSlot);
    return counts;
}

/// What `kCycles` loads and unloads of one module changed.
struct CycleCost {
    long handles = 0;
    long handleValues = 0;
    long privateBytes = 0;
    long tlsSlots = 0;
};

/// Loads `path`, calls its export `name` through `use`, unloads; `kCycles`
/// times after a warm-up for first-use costs of the loader and the APIs.
template <typename Use>
CycleCost MeasureCycles(const std::string& path, const char* name, Use use) {
    const std::string fileName = path.substr(path.rfind('\\') + 1);
    const auto cycle = [&] {
        HMODULE module = LoadLibraryA(path.c_str());
        REQUIRE_MESSAGE(module != nullptr,
                        "expected " << fileName << " to load, got error " << GetLastError());
        FARPROC function = GetProcAddress(module, name);
        const bool found = function != nullptr;
        REQUIRE_MESSAGE(found, "expected " << fileName << " to export " << std::string(name) << ", got none");
        use(function);
        REQUIRE(FreeLibrary(module));
        REQUIRE_MESSAGE(GetModuleHandleA(fileName.c_str()) == nullptr,
                        "expected " << fileName << " unloaded, got it still mapped");
    };
    for (int i = 0; i < 20; ++i) cycle();
    const ProcessCounts before = Measure();
    for (int i = 0; i < kCycles; ++i) cycle();
    const ProcessCounts after = Measure();

    CycleCost cost;
    cost.handles = static_cast<long>(after.handles) - static_cast<long>(before.handles);
    cost.handleValues = (static_cast<long>(reinterpret_cast<UINT_PTR>(after.nextHandle)) -
                         static_cast<long>(reinterpret_cast<UINT_PTR>(before.nextHandle))) /
                        4;
    cost.privateBytes = static_cast<long>(after.privateBytes) - static_cast<long>(before.privateBytes);
    cost.tlsSlots = static_cast<long>(after.freeTlsSlot) - static_cast<long>(before.freeTlsSlot);
    MESSAGE(fileName << " (" << std::string(name) << "), " << kCycles << " cycles: handles " << cost.handles
                     << " (next handle value moved " << cost.handleValues << "), private bytes "
                     << cost.privateBytes << ", thread slots " << cost.tlsSlots);
    return cost;
}

}  // namespace

// Neither Lumvane.dll nor a module of the same framework and runtime with no
// product code of its own may keep a handle or a thread slot (a process has
// only about 1,088): a host that loads and unloads plug-ins would run out. The
// 32-bit runtime's table of unwind data makes a semaphore at every load that it
// never closes, and the runtime's own exception state of each thread takes a
// thread slot at the module's first throw that nothing frees: the framework
// closes the one and keeps the other itself.
TEST_CASE(
    "200 load and unload cycles leave no handle, thread slot or memory behind, with and without a command") {
    REQUIRE_MESSAGE(GetModuleHandleA("Lumvane.dll") == nullptr,
                    "expected the module not loaded yet, got it loaded");

    const CycleCost baseline = MeasureCycles(
        testing::ProgramFolder() + "\\FrameworkProbe.dll", "ProbeCurrentInstance", [](FARPROC function) {
            REQUIRE(reinterpret_cast<HINSTANCE(WINAPI*)()>(reinterpret_cast<void*>(function))() != nullptr);
            SetEnvironmentVariableA("FRAMEWORK_PROBE_LOG", nullptr);
        });
    const CycleCost module = MeasureCycles(testing::ModulePath(), "PlugInProc", [](FARPROC function) {
        char name[80];
        const LRESULT size = reinterpret_cast<testing::PlugInProcFunction>(reinterpret_cast<void*>(function))(
            nullptr, 0x902, sizeof name, reinterpret_cast<LPARAM>(name));
        REQUIRE(size > 1);
    });
    // The command prepares this thread's exception state, which detach frees.
    testing::RedirectedCurrentUser user;
    const CycleCost command = MeasureCycles(testing::ModulePath(), "OnCommand", [](FARPROC function) {
        reinterpret_cast<testing::OnCommandFunction>(reinterpret_cast<void*>(function))(nullptr);
    });

    // Allowances are for heap growth and for handles the system opens lazily.
    struct Case {
        std::string what;
        long got;
        long allowed;
    };
    const Case cases[] = {
        {"handles", module.handles, 5},
        {"handle values", module.handleValues, 5},
        {"handles of the baseline", baseline.handles, 5},
        {"handle values of the baseline", baseline.handleValues, 5},
        {"handles with a command", command.handles, 5},
        {"handle values with a command", command.handleValues, 5},
        {"thread slots", module.tlsSlots, 0},
        {"thread slots of the baseline", baseline.tlsSlots, 0},
        {"thread slots with a command", command.tlsSlots, 0},
        // A page a cycle would be 800 KB.
        {"private bytes", module.privateBytes, 256 * 1024},
        {"private bytes of the baseline", baseline.privateBytes, 256 * 1024},
        {"private bytes with a command", command.privateBytes, 256 * 1024},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK_MESSAGE(c.got <= c.allowed,
                      "expected " << c.what << " to grow by at most " << c.allowed << ", got " << c.got);
    }
}
