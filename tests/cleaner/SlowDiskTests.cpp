// Local disks slow on every query (a failing disk, a USB disk that reports as
// fixed), drive letters whose type takes seconds, and the two shares of query
// threads: the editor waits at most 2.2 s from its call whatever they do, and
// what a pass cannot judge the next ones do.

#include "CleanerFixture.h"
#include "ImportPatch.h"
#include "PlaceQueries.h"
#include "RecentListKeys.h"
#include "SlowPlaces.h"

#include <doctest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using testing::CheckList;
using testing::DeadLeft;
using testing::FilesNow;
using testing::ListFixture;
using testing::ListsBefore;
using testing::LiveOf;
using testing::SlowPlace;
using testing::SlowPlaces;
using testing::TimedPass;

namespace {

// The bound, from the call to the return: the deadline and writing back
// what was judged by then.
constexpr unsigned long long kBoundMs = 2200;

/// `count` entries on `root`, every fourth dead ("gone"), the rest folders.
std::vector<std::wstring> EntriesOn(const std::wstring& root, int count) {
    std::vector<std::wstring> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i)
        entries.push_back(root + (i % 4 ? L"\\dir" : L"\\gone") + std::to_wstring(i));
    return entries;
}

/// Each entry at its first place in the list, later repeats left out.
std::vector<std::wstring> FirstOfEach(const std::vector<std::wstring>& entries) {
    std::vector<std::wstring> first;
    for (const std::wstring& entry : entries) {
        if (std::find(first.begin(), first.end(), entry) == first.end()) first.push_back(entry);
    }
    return first;
}

/// Every live entry is still there, in order, nothing but dead entries is
/// gone and nothing new has come. A pass that stops before moving what it
/// could not judge may leave some survivors twice (FirstOfEach), and dead
/// entries it judged below survivors that moved up past them: the next pass
/// drops both.
void CheckOnlyDeadGone(const ListFixture& f, const std::vector<std::wstring>& before) {
    const std::vector<std::wstring> now = FirstOfEach(FilesNow(f));
    std::vector<std::wstring> nowLive = LiveOf(now);
    CHECK_MESSAGE(nowLive == LiveOf(before), "expected every live entry kept in order, got "
                                                 << nowLive.size() << " of " << LiveOf(before).size());
    const std::set<std::wstring> known(before.begin(), before.end());
    const auto foreign = std::find_if(now.begin(), now.end(),
                                      [&](const std::wstring& entry) { return known.count(entry) == 0; });
    CHECK_MESSAGE(foreign == now.end(), "expected only entries of the list, got another");
}

}  // namespace

TEST_CASE("local disks slow on every query: the command back 2.2 s after its call at most") {
    struct DiskCase {
        DWORD queryMs;
        int entries;  ///< per disk
        int disks;
    };
    const DiskCase cases[] = {{300, 16, 1},    {300, 100, 1}, {300, 1000, 1}, {1000, 16, 1},   {1000, 100, 1},
                              {1000, 1000, 1}, {1900, 16, 1}, {1900, 100, 1}, {1900, 1000, 1}, {1000, 16, 4}};
    for (const DiskCase& c : cases) {
        CAPTURE(c.queryMs);
        CAPTURE(c.entries);
        CAPTURE(c.disks);
        ListFixture f;
        std::vector<SlowPlace> places;
        ListsBefore before;
        for (int disk = 0; disk < c.disks; ++disk) {
            const std::wstring root = {static_cast<wchar_t>(L'F' + disk), L':'};
            places.push_back({root, c.queryMs, DRIVE_FIXED});
            const std::vector<std::wstring> entries = EntriesOn(root, c.entries);
            before.files.insert(before.files.end(), entries.begin(), entries.end());
        }
        testing::Store(f, before);
        SlowPlaces slow(places);
        const unsigned long long took = TimedPass();
        CHECK_MESSAGE(took <= kBoundMs,
                      "expected the command back within " << kBoundMs << " ms, got " << took);
        CheckOnlyDeadGone(f, before.files);
        int asked = 0;
        for (const SlowPlace& place : places) asked += slow.Queries(place.root);
        MESSAGE(c.disks << " disk(s) at " << c.queryMs << " ms a query, " << c.entries
                        << " entries each: " << took << " ms, " << asked << " queries");
    }
}

TEST_CASE("a local disk slow on every query is cleaned over a few passes, several paths at a time") {
    // The targets are stated for the real 2 s deadline; what a pass gets
    // through depends only on the ratio of query time to deadline, so both
    // are halved here: the same passes, in half the time.
    constexpr int kScale = 2;
    struct CleanCase {
        DWORD queryMs;  ///< as the target states it
        int entries;
        int passesNeeded;  ///< at most
    };
    const CleanCase cases[] = {{300, 100, 5}, {1000, 16, 4}};
    // A letter per case: the module remembers a place's answer time between passes.
    wchar_t letter = L'P';
    for (const CleanCase& c : cases) {
        CAPTURE(c.queryMs);
        CAPTURE(c.entries);
        ListFixture f;
        const std::wstring root = {letter++, L':'};
        const std::vector<std::wstring> entries = EntriesOn(root, c.entries);
        testing::Store(f, {entries, {}});
        SlowPlaces slow({{root, c.queryMs / kScale, DRIVE_FIXED}});
        int passes = 0;
        while (DeadLeft(f) > 0 && passes < c.passesNeeded) {
            // Passes apart: the last one's threads have ended.
            REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
            TimedPass(kAnswerTime / kScale);
            ++passes;
        }
        CHECK_MESSAGE(DeadLeft(f) == 0, "expected every dead entry gone within "
                                            << c.passesNeeded << " passes, got " << DeadLeft(f) << " left");
        CheckList(f, kRecentFileListKey, LiveOf(entries));
        MESSAGE(c.queryMs << " ms a query, " << c.entries << " entries: clean after " << passes << " passes, "
                          << slow.Queries(root) << " queries");
    }
}

TEST_CASE(
    "drive types that take seconds are asked off the calling thread: back 2.2 s after the call at most") {
    // A letter mapped to a server that is gone can take seconds to say what it
    // is; the command's thread never asks.
    struct TypeCase {
        const char* name;
        DWORD typeMs;
        int letters;
    };
    const TypeCase cases[] = {{"one letter at 5 s", 5000, 1}, {"four letters at 3 s", 3000, 4}};
    for (const TypeCase& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        ListFixture f;
        const std::wstring localFile = testing::Wide(f.At("a.txt")),
                           localGone = testing::Wide(f.At("gone.txt"));
        std::vector<SlowPlace> places;
        ListsBefore before = {{localGone, localFile}, {}};
        for (int letter = 0; letter < c.letters; ++letter) {
            const std::wstring root = {static_cast<wchar_t>(L'M' + letter), L':'};
            places.push_back({root, 0, DRIVE_REMOTE, 0, false, c.typeMs});
            before.files.push_back(root + L"\\gone.txt");
            before.files.push_back(root + L"\\dir");
        }
        testing::Store(f, before);
        SlowPlaces slow(places);
        const unsigned long long took = TimedPass();
        CHECK_MESSAGE(took <= kBoundMs,
                      "expected the command back within " << kBoundMs << " ms, got " << took);
        // The letters' entries had no answer: kept; the local ones judged.
        std::vector<std::wstring> expected(before.files.begin() + 1, before.files.end());
        CheckList(f, kRecentFileListKey, expected);
        CHECK_MESSAGE(slow.DriveTypesAskedOn(GetCurrentThreadId()) == 0,
                      "expected no drive type asked on the command's thread");
    }
}

TEST_CASE("servers and local disks each have their own share of the query threads, in either order") {
    constexpr int kStuckServers = 20;
    constexpr int kDisks = 8;
    for (const bool disksFirst : {true, false}) {
        CAPTURE(disksFirst);
        ListFixture f;
        std::vector<SlowPlace> places;
        std::vector<std::wstring> servers, disks, serverRoots, diskRoots;
        for (int i = 1; i <= kStuckServers; ++i) {
            serverRoots.push_back(L"\\\\stuck" + std::to_wstring(i) + L"\\share");
            places.push_back({serverRoots.back(), INFINITE});
            servers.push_back(serverRoots.back() + L"\\gone.txt");
        }
        for (int i = 0; i < kDisks; ++i) {
            diskRoots.push_back({static_cast<wchar_t>(L'F' + i), L':'});
            places.push_back({diskRoots.back(), 0, DRIVE_FIXED});
            disks.push_back(diskRoots.back() + L"\\gone.txt");
            disks.push_back(diskRoots.back() + L"\\dir");
        }
        ListsBefore before;
        const auto& first = disksFirst ? disks : servers;
        const auto& second = disksFirst ? servers : disks;
        before.files.insert(before.files.end(), first.begin(), first.end());
        before.files.insert(before.files.end(), second.begin(), second.end());
        testing::Store(f, before);
        SlowPlaces slow(places);
        TimedPass(std::chrono::milliseconds(500));
        int serversAsked = 0;
        for (const std::wstring& root : serverRoots) serversAsked += slow.Queries(root) > 0 ? 1 : 0;
        CHECK_MESSAGE(serversAsked == kElsewhereThreads,
                      "expected " << kElsewhereThreads << " servers asked, got " << serversAsked);
        std::vector<std::wstring> expected;
        for (const std::wstring& entry : before.files) {
            if (!(entry.size() > 1 && entry[1] == L':' && testing::IsGone(entry))) expected.push_back(entry);
        }
        CheckList(f, kRecentFileListKey, expected);
    }
}

namespace {

using SetValueFunction = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);
SetValueFunction g_realSetValue = nullptr;

// A registry that takes 20 ms a write: a long list's write-back outlasts the bound.
LSTATUS WINAPI SlowSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                            DWORD size) {
    Sleep(20);
    return g_realSetValue(key, name, reserved, type, data, size);
}

}  // namespace

TEST_CASE(
    "writing back that would run past 2.2 s stops there, keeping every survivor; the next pass finishes") {
    ListFixture f;
    std::vector<std::wstring> entries = {L"F:\\gone0"};
    for (int i = 1; i < 200; ++i) entries.push_back(L"F:\\dir" + std::to_wstring(i));
    testing::Store(f, {entries, {}});
    SlowPlaces slow({{L"F:", 0, DRIVE_FIXED}});
    unsigned long long took = 0;
    {
        const testing::ScopedImportPatch setValue(GetModuleHandleA(nullptr), "ADVAPI32.dll", "RegSetValueExW",
                                                  reinterpret_cast<void*>(&SlowSetValue));
        g_realSetValue = reinterpret_cast<SetValueFunction>(setValue.Original());
        took = TimedPass();
    }
    CHECK_MESSAGE(took <= kBoundMs, "expected the command back within " << kBoundMs << " ms, got " << took);
    // Moved up as far as the writes went, the rest still where it was: some twice, none lost, no gap.
    std::vector<std::wstring> now = FilesNow(f);
    CHECK_MESSAGE(now.size() == entries.size(), "expected no entry deleted yet, got " << now.size());
    std::vector<std::wstring> distinct = now;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::wstring> live = LiveOf(entries);
    std::sort(live.begin(), live.end());
    CHECK_MESSAGE(LiveOf(distinct) == live, "expected every survivor still in the list");
    REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
    TimedPass();
    CheckList(f, kRecentFileListKey, LiveOf(entries));
}
