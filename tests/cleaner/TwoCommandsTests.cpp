// Two editor windows on two threads may run the command at once: both come
// back, the module's memory of answers stays whole (it has a lock), and the
// lists lose only dead entries; a later pass alone cleans them in full.

#include "AnswerHistory.h"
#include "CleanerFixture.h"
#include "RecentListCleaner.h"
#include "RecentListKeys.h"
#include "SlowPlaces.h"

#include <doctest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

using testing::CheckList;
using testing::EntriesNow;
using testing::ListFixture;
using testing::ListsBefore;
using testing::LiveOf;
using testing::SlowPlaces;

namespace {

DWORD WINAPI RunCommand(void*) {
    CleanRecentLists(std::chrono::milliseconds(300));
    return 0;
}

}  // namespace

TEST_CASE("two commands at once on two threads: both return, only dead entries go, memory stays whole") {
    constexpr int kRounds = 15;
    ListFixture f;
    ListsBefore before;
    // A share slow enough for both commands to wait at once, and local entries
    // each judges at once.
    for (int i = 1; i <= 60; ++i) {
        before.files.push_back(L"\\\\busy\\share\\" + std::wstring(i % 3 ? L"dir" : L"gone") +
                               std::to_wstring(i));
        before.folders.push_back(L"R:\\" + std::wstring(i % 2 ? L"dir" : L"gone") + std::to_wstring(i));
    }
    for (const char* name : {"a.txt", "gone1.txt", "b.txt", "gone2.txt", "c.txt"})
        before.files.push_back(testing::Wide(f.At(name)));
    SlowPlaces slow({{L"\\\\busy\\share", 10}, {L"R:", 5, DRIVE_REMOVABLE}});
    for (int round = 1; round <= kRounds; ++round) {
        CAPTURE(round);
        REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
        testing::Store(f, before);
        HANDLE threads[2] = {};
        for (HANDLE& thread : threads) {
            thread = CreateThread(nullptr, 0, &RunCommand, nullptr, 0, nullptr);
            REQUIRE(thread != nullptr);
        }
        const DWORD waited = WaitForMultipleObjects(2, threads, TRUE, 10000);
        for (const HANDLE thread : threads) CloseHandle(thread);
        REQUIRE_MESSAGE(waited == WAIT_OBJECT_0, "expected both commands back");
        for (const char* key : {kRecentFileListKey, kRecentFolderListKey}) {
            const std::vector<std::wstring> now = EntriesNow(f, key);
            const auto& was = key == kRecentFileListKey ? before.files : before.folders;
            CHECK_MESSAGE(LiveOf(now) == LiveOf(was), std::string(key)
                                                          << ": expected every live entry kept in order");
        }
    }
    // Alone, a pass judges what is left.
    REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
    for (int pass = 0; pass < 2; ++pass) {
        CleanRecentLists(std::chrono::milliseconds(2000));
        REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
    }
    CheckList(f, kRecentFileListKey, LiveOf(before.files));
    CheckList(f, kRecentFolderListKey, LiveOf(before.folders));
}

namespace {

constexpr std::size_t kRemembered = 100;
constexpr unsigned long long kReplacingMs = 1000;
std::atomic<unsigned> g_generations{0};

/// One pass after another replacing the module's memory, each with its own
/// number as every path's pass and every place's answer time, as fast as it
/// can for a while: each swap is a moment a reader could see torn.
DWORD WINAPI ReplaceMemory(void*) {
    const unsigned long long until = testing::NowMs() + kReplacingMs;
    for (unsigned generation = 1; testing::NowMs() < until; ++generation) {
        AnswerHistory::Times paths, places;
        for (std::size_t hash = 1; hash <= kRemembered; ++hash) {
            paths.emplace_back(hash, generation);
            places.emplace_back(hash, generation);
        }
        AnswerHistory::OfModule().Replace(std::move(paths), std::move(places));
        g_generations.store(generation);
    }
    return 0;
}

}  // namespace

TEST_CASE("the memory of answers is read whole while another command replaces it") {
    // What two commands at once do to it, at a rate that shows a torn read:
    // one replacing it pass after pass, the other looking paths and places up.
    AnswerHistory& history = AnswerHistory::OfModule();
    history.Replace({}, {});
    const HANDLE writer = CreateThread(nullptr, 0, &ReplaceMemory, nullptr, 0, nullptr);
    REQUIRE(writer != nullptr);
    int torn = 0;
    unsigned lastSeen = 0;
    for (std::size_t hash = 1; WaitForSingleObject(writer, 0) == WAIT_TIMEOUT;
         hash = hash % kRemembered + 1) {
        const unsigned pass = history.LastAnswered(hash);
        const std::optional<unsigned> time = history.AnswerTime(hash);
        // Each value is some generation's, never older than one already seen.
        const unsigned newest = g_generations.load();
        if (pass > newest + 1 || (time && (*time == 0 || *time > newest + 1)) || pass < lastSeen) ++torn;
        lastSeen = std::max(lastSeen, pass);
    }
    CloseHandle(writer);
    history.Replace({}, {});
    CHECK_MESSAGE(torn == 0, "expected every look-up to see one whole memory, got " << torn << " torn");
}
