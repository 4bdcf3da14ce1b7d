// What no list can use up or hold: query threads are capped for the whole
// module, a stuck server holds one of them whatever its shares and however
// its name is spelt, and a local disk that sleeps or dies holds the command
// no longer than the deadline.

#include "AddressSpace.h"
#include "CleanerFixture.h"
#include "ImportPatch.h"
#include "PlaceQueries.h"
#include "RecentListKeys.h"
#include "ProcessThreads.h"
#include "SlowPlaces.h"

#include <doctest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

using testing::CheckList;
using testing::ListFixture;
using testing::ListsBefore;
using testing::SlowPlaces;
using testing::TimedPass;
using testing::Wide;

namespace {

// ---- 10,000 servers ----

constexpr int kManyServers = 10000;
constexpr wchar_t kManyPrefix[] = L"\\\\many";

/// How the many servers answer.
enum class Servers { Folder, NotFound, Never };

/// The test program's attribute query for paths on the many servers: each
/// answers at once ("a folder", "not found"), or nothing until released.
/// Simulated, as Wine has no such servers; the rest goes to the real function.
struct ManyServers {
    Servers servers = Servers::Folder;
    HANDLE released = nullptr;  // manual-reset
    decltype(&GetFileAttributesW) realAttributes = nullptr;
    decltype(&CreateThread) realCreateThread = nullptr;
    std::atomic<int> threadsRefused{0};
} g_many;

DWORD WINAPI ManyGetFileAttributesW(LPCWSTR path) {
    if (std::wstring(path).rfind(kManyPrefix, 0) != 0) return g_many.realAttributes(path);
    if (g_many.servers == Servers::Folder) return FILE_ATTRIBUTE_DIRECTORY;
    if (g_many.servers == Servers::Never) WaitForSingleObject(g_many.released, INFINITE);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
}

HANDLE WINAPI CountedCreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack,
                                  LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags, LPDWORD id) {
    const HANDLE thread = g_many.realCreateThread(security, stack, routine, parameter, flags, id);
    if (!thread) ++g_many.threadsRefused;
    return thread;
}

// The bound from the call: the real deadline and writing back, reading the
// lists included. What a pass cannot write back by then, the next finishes.
constexpr unsigned long long kStuckBoundMs = 2200;
// 10,000 deletes fit in one pass on an idle machine; under load the bound may
// leave some to the next.
constexpr int kPassesToEmpty = 3;

unsigned long long WithoutWaiting(const ListFixture& f, const ListsBefore& before, Servers servers) {
    ListsBefore unasked;
    if (servers == Servers::Folder) {
        unasked = before;
    } else {
        unasked.files.assign(before.files.size(), L"");
    }
    g_many.servers = Servers::Folder;
    testing::Store(f, unasked);
    const unsigned long long took = TimedPass();
    REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
    return took;
}

}  // namespace

TEST_CASE("10,000 servers, never answering or all 'not found' at once: bounded time, threads and memory") {
    ListFixture f;
    ListsBefore before;
    for (int i = 1; i <= kManyServers; ++i)
        before.files.push_back(std::wstring(kManyPrefix) + std::to_wstring(i) + L"\\share\\x.txt");
    const std::wstring localFile = Wide(f.At("a.txt")), localGone = Wide(f.At("gone.txt"));

    REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
    g_many.released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    REQUIRE(g_many.released != nullptr);
    const HMODULE self = GetModuleHandleA(nullptr);
    const testing::ScopedImportPatch attributes(self, "KERNEL32.dll", "GetFileAttributesW",
                                                reinterpret_cast<void*>(&ManyGetFileAttributesW));
    g_many.realAttributes = reinterpret_cast<decltype(&GetFileAttributesW)>(attributes.Original());
    const testing::ScopedImportPatch threads(self, "KERNEL32.dll", "CreateThread",
                                             reinterpret_cast<void*>(&CountedCreateThread));
    g_many.realCreateThread = reinterpret_cast<decltype(&CreateThread)>(threads.Original());
    const int threadsBefore = testing::ProcessThreadCount();

    SUBCASE("all answering 'not found' at once") {
        const unsigned long long registryWork = WithoutWaiting(f, before, Servers::NotFound);
        g_many.servers = Servers::NotFound;
        testing::Store(f, before);
        const unsigned long long took = TimedPass();
        CHECK_MESSAGE(took <= kStuckBoundMs,
                      "expected the pass back within " << kStuckBoundMs << " ms of its call, got " << took);
        int passes = 1;
        while (!f.ReadableEntries(kRecentFileListKey).empty() && passes < kPassesToEmpty) {
            TimedPass();
            ++passes;
        }
        CheckList(f, kRecentFileListKey, {});
        MESSAGE("10,000 servers answering at once: " << took << " ms (registry work alone " << registryWork
                                                     << " ms), emptied in " << passes << " passes");
    }
    SUBCASE("none answering") {
        const unsigned long long registryWork = WithoutWaiting(f, before, Servers::Folder);
        g_many.servers = Servers::Never;
        testing::Store(f, before);
        const unsigned long long usedBefore = testing::UsedAddressSpace();
        const unsigned long long took = TimedPass();
        const unsigned long long grown = testing::UsedAddressSpace() - usedBefore;
        // From the call: reading the 10,000 entries and sorting their places count too.
        CHECK_MESSAGE(took <= kStuckBoundMs,
                      "expected the pass back within " << kStuckBoundMs << " ms of its call, got " << took);
        CheckList(f, kRecentFileListKey, before.files);
        const int threadsNow = testing::ProcessThreadCount();
        CHECK_MESSAGE(
            threadsNow <= threadsBefore + kElsewhereThreads,
            "expected at most " << kElsewhereThreads << " query threads, got " << threadsNow - threadsBefore);
        CHECK_MESSAGE(grown <= 32ull << 20,
                      "expected the address space to grow by 32 MB at most, got " << (grown >> 20) << " MB");
        MESSAGE("10,000 servers never answering: " << took << " ms (registry work alone " << registryWork
                                                   << " ms), " << threadsNow - threadsBefore
                                                   << " threads left asking, address space +" << (grown >> 20)
                                                   << " MB");
        // Every slot for servers is held by a stuck one now: the next pass asks
        // none of them and waits for nothing, and the local disks still answer.
        testing::Store(f, {{before.files[0], localGone, localFile}, {}});
        const unsigned long long again = TimedPass();
        CHECK_MESSAGE(again < 1000, "expected a pass over held slots back at once, got " << again << " ms");
        CheckList(f, kRecentFileListKey, {before.files[0], localFile});
        g_many.servers = Servers::Folder;
    }
    CHECK_MESSAGE(g_many.threadsRefused == 0,
                  "expected every thread started, got " << g_many.threadsRefused.load() << " refused");
    SetEvent(g_many.released);
    CHECK(SlowPlaces::WaitUntilNoneInFlight(20000));
    CloseHandle(g_many.released);
    g_many.released = nullptr;
    g_many.threadsRefused = 0;
}

namespace {

/// The dead server and the share out of reach, each asked once: their first
/// answer (none, or a network error) stands for all their paths.
void CheckDeadAndOutOfReachAskedOnce(const SlowPlaces& slow) {
    CHECK_MESSAGE(slow.Queries(L"\\\\dead") == 1,
                  "expected the dead server asked once, got " << slow.Queries(L"\\\\dead"));
    CHECK_MESSAGE(slow.Queries(L"\\\\half\\bad") == 1,
                  "expected the share out of reach asked once, got " << slow.Queries(L"\\\\half\\bad"));
}

/// Once the other places' threads have ended (5 s at most), the one blocked
/// on the dead server is all that is left.
void CheckOnlyTheDeadServersThreadLeft(int threadsBefore) {
    int threads = testing::ProcessThreadCount();
    for (const unsigned long long until = testing::NowMs() + 5000;
         threads > threadsBefore + 1 && testing::NowMs() < until; threads = testing::ProcessThreadCount()) {
        Sleep(10);
    }
    CHECK_MESSAGE(threads == threadsBefore + 1,
                  "expected one thread for the dead server, got " << threads - threadsBefore);
}

}  // namespace

TEST_CASE(
    "a server that never answers holds one thread whatever its shares; a share out of reach only its own") {
    ListFixture f;
    const ListsBefore before = {
        {L"\\\\dead\\a\\x.txt", L"\\\\dead\\b\\gone.txt", L"\\\\DEAD\\c\\dir", L"\\\\?\\UNC\\dead\\d\\y",
         L"\\\\half\\bad\\gone1", L"\\\\half\\good\\gone2", L"\\\\half\\bad\\gone3", L"\\\\half\\good\\dir"},
        {}};
    testing::Store(f, before);
    const int threadsBefore = testing::ProcessThreadCount();
    SlowPlaces slow({{L"\\\\dead", INFINITE},
                     {L"\\\\half\\bad", 0, DRIVE_REMOTE, ERROR_BAD_NET_NAME},
                     {L"\\\\half\\good", 0}});
    TimedPass(std::chrono::milliseconds(500));
    CheckList(
        f, kRecentFileListKey,
        {L"\\\\dead\\a\\x.txt", L"\\\\dead\\b\\gone.txt", L"\\\\DEAD\\c\\dir", L"\\\\?\\UNC\\dead\\d\\y",
         L"\\\\half\\bad\\gone1", L"\\\\half\\bad\\gone3", L"\\\\half\\good\\dir"});
    CheckDeadAndOutOfReachAskedOnce(slow);
    CHECK_MESSAGE(slow.Queries(L"\\\\half\\good") == 2,
                  "expected the other share's paths asked, got " << slow.Queries(L"\\\\half\\good"));
    // The threads for \\half have ended; the one for \\dead is all that is left.
    CheckOnlyTheDeadServersThreadLeft(threadsBefore);
}

namespace {

struct DiskCase {
    const char* name;
    DWORD answerAfter;
    bool onlyFirstQueryWaits;
};

}  // namespace

TEST_CASE("a server is one place however its name is spelt: slashes, backslashes, mixed, any case") {
    ListFixture f;
    const ListsBefore before = {
        {L"\\\\dead\\a\\x.txt", L"//dead/a/y.txt", L"\\\\dead/b\\gone.txt", L"/\\DEAD\\c/dir",
         L"//half/bad/gone1", L"\\\\half\\bad\\gone2", L"\\\\half/good/gone3"},
        {L"//dead/a/dir"}};
    testing::Store(f, before);
    const int threadsBefore = testing::ProcessThreadCount();
    SlowPlaces slow({{L"\\\\dead", INFINITE},
                     {L"\\\\half\\bad", 0, DRIVE_REMOTE, ERROR_BAD_NET_NAME},
                     {L"\\\\half\\good", 0}});
    TimedPass(std::chrono::milliseconds(500));
    std::vector<std::wstring> kept(before.files.begin(), before.files.end() - 1);
    CheckList(f, kRecentFileListKey, kept);
    CheckList(f, kRecentFolderListKey, before.folders);
    CheckDeadAndOutOfReachAskedOnce(slow);
    CheckOnlyTheDeadServersThreadLeft(threadsBefore);
}

TEST_CASE(
    "a fixed drive that sleeps 5 s or never answers holds the command 2 s at most and keeps its entries") {
    // The real deadline: the bound is about it.
    const DiskCase cases[] = {{"asleep for 5 s", 5000, true}, {"dead", INFINITE, false}};
    for (const DiskCase& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        ListFixture f;
        const std::wstring localFile = Wide(f.At("a.txt")), localGone = Wide(f.At("gone.txt"));
        const std::wstring localFolder = Wide(f.At("d1")), localGoneFolder = Wide(f.At("gonedir"));
        const ListsBefore local = {{localFile, localGone}, {localFolder, localGoneFolder}};
        const ListsBefore withDrive = {{L"F:\\x.txt", localFile, L"F:\\gone.txt", localGone},
                                       {localFolder, L"F:\\dir", localGoneFolder}};
        SlowPlaces slow({{L"F:", c.answerAfter, DRIVE_FIXED, 0, c.onlyFirstQueryWaits}});
        testing::Store(f, local);
        const unsigned long long alone = TimedPass();
        testing::Store(f, withDrive);
        const unsigned long long took = TimedPass();
        CheckList(f, kRecentFileListKey, {L"F:\\x.txt", localFile, L"F:\\gone.txt"});
        CheckList(f, kRecentFolderListKey, {localFolder, L"F:\\dir"});
        CHECK_MESSAGE(took <= alone + 2200,
                      "expected the command back at most 2.2 s later than without the drive ("
                          << alone << " ms), got " << took << " ms");
        CHECK_MESSAGE(slow.Queries(L"F:") == 1, "expected the drive asked once, got " << slow.Queries(L"F:"));
    }
}
