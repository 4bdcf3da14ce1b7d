// A drive letter that is no local disk is asked by a thread of the other
// share, which the thread that asked its type starts: the drive stays among
// the places in flight while that thread starts, so another pass meanwhile
// does not ask the drive again.

#include "CleanerFixture.h"
#include "ImportPatch.h"
#include "PlaceQueries.h"
#include "RecentListKeys.h"
#include "SlowPlaces.h"

#include <doctest.h>

#include <windows.h>

#include <chrono>
#include <new>
#include <string>
#include <vector>

using testing::CheckList;
using testing::ListFixture;
using testing::SlowPlaces;

namespace {

// Long beside the passes' 300 ms, so that the second pass runs while the
// first one's thread for the drive is still starting.
constexpr DWORD kStartLateMs = 1000;

// The stand-in's state: it is a plain function.
decltype(&CreateThread) g_realCreateThread = nullptr;
DWORD g_testThread = 0;

struct LateStart {
    LPTHREAD_START_ROUTINE routine;
    void* parameter;
};

DWORD WINAPI StartLate(void* parameter) {
    const LateStart start = *static_cast<LateStart*>(parameter);
    delete static_cast<LateStart*>(parameter);
    Sleep(kStartLateMs);
    return start.routine(start.parameter);
}

/// Threads started by the command's own threads (not by the test's) begin
/// late, as a thread may on a loaded machine.
HANDLE WINAPI LateCreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack, LPTHREAD_START_ROUTINE routine,
                               LPVOID parameter, DWORD flags, LPDWORD id) {
    if (GetCurrentThreadId() == g_testThread)
        return g_realCreateThread(attributes, stack, routine, parameter, flags, id);
    auto* start = new (std::nothrow) LateStart{routine, parameter};
    if (!start) return nullptr;
    const HANDLE thread = g_realCreateThread(attributes, stack, &StartLate, start, flags, id);
    if (!thread) delete start;
    return thread;
}

}  // namespace

TEST_CASE("a drive handed over to another thread stays in flight while that thread starts") {
    ListFixture f;
    const std::wstring entry = L"N:\\dir";
    testing::Store(f, {{entry}, {}});
    const testing::ScopedImportPatch patch(GetModuleHandleW(nullptr), "KERNEL32.dll", "CreateThread",
                                           reinterpret_cast<void*>(&LateCreateThread));
    g_realCreateThread = reinterpret_cast<decltype(&CreateThread)>(patch.Original());
    g_testThread = GetCurrentThreadId();
    {
        // A mapped drive whose server never answers; its type comes at once.
        SlowPlaces slow({{L"N:", INFINITE, DRIVE_REMOTE}});
        testing::TimedPass(std::chrono::milliseconds(300));
        REQUIRE_MESSAGE(slow.DriveTypesAsked() == 1,
                        "expected the drive's type asked by the first pass, got " << slow.DriveTypesAsked());
        // The first pass's thread for the drive has not begun yet.
        testing::TimedPass(std::chrono::milliseconds(300));
        CHECK_MESSAGE(slow.DriveTypesAsked() == 1, "expected the drive not asked again while in flight, got "
                                                       << slow.DriveTypesAsked() << " type queries");
        CheckList(f, kRecentFileListKey, {entry});
        slow.ReleaseAll();
        REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
        // Begun after its pass had its answers, that thread asked nothing.
        CHECK_MESSAGE(slow.Queries(L"N:") == 0,
                      "expected no query after the passes, got " << slow.Queries(L"N:"));
    }
}

TEST_CASE("a drive handed over while every slot of the other share is held is asked once one comes free") {
    // Twelve servers hold every slot for 600 ms; the drive's type comes after
    // 200 ms, while they still do.
    constexpr DWORD kServersMs = 600;
    ListFixture f;
    std::vector<testing::SlowPlace> places{{L"N:", 0, DRIVE_REMOTE, 0, false, 200}};
    std::vector<std::wstring> files{L"N:\\dir", L"N:\\gone"};
    for (int i = 1; i <= kElsewhereThreads; ++i) {
        places.push_back({L"\\\\busy" + std::to_wstring(i) + L"\\share", kServersMs});
        files.push_back(places.back().root + L"\\dir");
    }
    testing::Store(f, {files, {}});
    SlowPlaces slow(places);
    testing::TimedPass();
    CHECK_MESSAGE(slow.Queries(L"N:") >= 2,
                  "expected the drive asked, got " << slow.Queries(L"N:") << " queries");
    files.erase(files.begin() + 1);
    CheckList(f, kRecentFileListKey, files);
}
