// Servers and drives that answer late or never: the command waits for them at
// most its deadline in all, keeps what has no answer by then, asks a stuck
// place no second time, and changes nothing once it has returned.

#include "CleanerFixture.h"
#include "CodePageText.h"
#include "ImportPatch.h"
#include "PlacesInFlight.h"
#include "ProcessThreads.h"
#include "RecentListCleaner.h"
#include "SlowPlaces.h"

#include <doctest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using testing::CheckList;
using testing::Describe;
using testing::ListFixture;
using testing::ListsBefore;
using testing::SlowPlace;
using testing::SlowPlaces;
using testing::Store;
using testing::TimedPass;
using testing::Wide;

namespace {

constexpr auto kDeadlineMs = static_cast<unsigned long long>(kAnswerTime.count());
// What the command may take beyond its deadline here: starting threads,
// judging the local entries, Wine under heap checks on a busy machine.
constexpr unsigned long long kSlackMs = 1500;

}  // namespace

TEST_CASE("places that answer at once, soon, late or never: in time judged, too late kept, 2 s at most") {
    struct Timing {
        const wchar_t* name;
        DWORD answerAfter;
        bool inTime;
    };
    const Timing timings[] = {
        {L"now", 0, true}, {L"soon", 150, true}, {L"late", 5000, false}, {L"never", INFINITE, false}};
    enum Lists { FilesOnly, FoldersOnly, Both };
    const wchar_t* const listNames[] = {L"files", L"folders", L"both"};

    ListFixture f;
    std::vector<SlowPlace> places;
    ListsBefore before;
    ListsBefore expected;
    // Local entries between the places', existing and not.
    const std::wstring localFile = Wide(f.At("a.txt")), localGone = Wide(f.At("gone1.txt"));
    const std::wstring localFolder = Wide(f.At("d1")), localGoneFolder = Wide(f.At("gonedir"));
    const auto addPlace = [&](const std::wstring& root, DWORD answerAfter, UINT driveType, bool inTime,
                              Lists lists) {
        places.push_back({root, answerAfter, driveType});
        const std::wstring there = root + L"\\dir", gone = root + L"\\gone.txt";
        for (const Lists list : {FilesOnly, FoldersOnly}) {
            if (lists != Both && lists != list) continue;
            auto& in = list == FilesOnly ? before.files : before.folders;
            auto& out = list == FilesOnly ? expected.files : expected.folders;
            in.insert(in.end(), {there, gone, list == FilesOnly ? localFile : localFolder,
                                 list == FilesOnly ? localGone : localGoneFolder});
            out.push_back(there);
            if (!inTime) out.push_back(gone);
            // The local survivor only once: later ones are repeats.
            if (std::find(out.begin(), out.end(), in[in.size() - 2]) == out.end())
                out.push_back(in[in.size() - 2]);
        }
    };
    for (const Timing& timing : timings) {
        for (const Lists lists : {FilesOnly, FoldersOnly, Both}) {
            addPlace(L"\\\\" + std::wstring(timing.name) + L"-" + listNames[lists] + L"\\share",
                     timing.answerAfter, DRIVE_REMOTE, timing.inTime, lists);
        }
    }
    // Drive letters that are not local disks, as Windows reports them.
    addPlace(L"R:", 0, DRIVE_REMOVABLE, true, Both);
    addPlace(L"O:", 150, DRIVE_CDROM, true, FilesOnly);
    addPlace(L"N:", INFINITE, DRIVE_REMOTE, false, Both);
    addPlace(L"U:", 5000, DRIVE_UNKNOWN, false, FoldersOnly);

    Store(f, before);
    SlowPlaces slow(places);
    const unsigned long long took = TimedPass();
    CheckList(f, kRecentFileListKey, expected.files);
    CheckList(f, kRecentFolderListKey, expected.folders);
    // One deadline for both lists, counted from the call.
    CHECK_MESSAGE(took >= kDeadlineMs - 50,
                  "expected the command to wait for the deadline, " << kDeadlineMs << " ms, got " << took);
    CHECK_MESSAGE(took <= kDeadlineMs + kSlackMs,
                  "expected the command back within " << kDeadlineMs + kSlackMs << " ms, got " << took);
    // One line of queries per place: each asked, the stuck ones once.
    for (const SlowPlace& place : places) {
        CAPTURE(testing::InCodePage(place.root, CP_UTF8));
        CHECK_MESSAGE(slow.Queries(place.root) >= 1, "expected the place asked, got no query");
        if (place.answerAfter > kDeadlineMs) {
            CHECK_MESSAGE(slow.Queries(place.root) == 1,
                          "expected the stuck place asked once, got " << slow.Queries(place.root));
        }
    }
}

TEST_CASE("places that answer in time cost no waiting") {
    ListFixture f;
    const ListsBefore before = {{L"\\\\soon\\share\\x.txt", L"\\\\soon\\share\\gone.txt", L"R:\\gone.txt"},
                                {L"\\\\now\\share\\dir", L"R:\\dir"}};
    Store(f, before);
    SlowPlaces slow({{L"\\\\soon\\share", 150}, {L"\\\\now\\share", 0}, {L"R:", 0, DRIVE_REMOVABLE}});
    const unsigned long long took = TimedPass();
    CheckList(f, kRecentFileListKey, {L"\\\\soon\\share\\x.txt"});
    CheckList(f, kRecentFolderListKey, {L"\\\\now\\share\\dir", L"R:\\dir"});
    CHECK_MESSAGE(took < 1000, "expected the command back once the places answered, got " << took << " ms");
}

TEST_CASE("three servers and a drive that never answer: kept, not asked again while stuck, threads bounded") {
    ListFixture f;
    const std::vector<std::wstring> stuckRoots = {L"\\\\s1\\share", L"\\\\s2\\share", L"\\\\s3\\share",
                                                  L"N:"};
    const std::wstring localFile = Wide(f.At("a.txt")), localGone = Wide(f.At("gone1.txt"));
    const ListsBefore before = {
        {L"\\\\s1\\share\\x.txt", localGone, L"\\\\s2\\share\\gone.txt", localFile},
        {L"\\\\s3\\share\\dir", L"N:\\gone", Wide(f.At("d1")), Wide(f.At("gonedir"))}};
    const ListsBefore kept = {{L"\\\\s1\\share\\x.txt", L"\\\\s2\\share\\gone.txt", localFile},
                              {L"\\\\s3\\share\\dir", L"N:\\gone", Wide(f.At("d1"))}};
    std::vector<SlowPlace> places;
    places.reserve(stuckRoots.size());
    for (const std::wstring& root : stuckRoots) places.push_back({root, INFINITE, DRIVE_REMOTE});

    const int threadsBefore = testing::ProcessThreadCount();
    {
        SlowPlaces slow(places);
        Store(f, before);
        const unsigned long long first = TimedPass();
        CHECK_MESSAGE(first <= kDeadlineMs + kSlackMs, "expected the first pass back within "
                                                           << kDeadlineMs + kSlackMs << " ms, got " << first);
        CheckList(f, kRecentFileListKey, kept.files);
        CheckList(f, kRecentFolderListKey, kept.folders);

        for (int pass = 2; pass <= 4; ++pass) {
            CAPTURE(pass);
            Store(f, before);
            const unsigned long long took = TimedPass();
            CHECK_MESSAGE(took < 500,
                          "expected a pass over stuck places back at once, got " << took << " ms");
            CheckList(f, kRecentFileListKey, kept.files);
            CheckList(f, kRecentFolderListKey, kept.folders);
            for (const std::wstring& root : stuckRoots) {
                CAPTURE(testing::InCodePage(root, CP_UTF8));
                CHECK_MESSAGE(slow.Queries(root) == 1,
                              "expected the stuck place asked once, got " << slow.Queries(root));
            }
            // The local disk's thread may be on its way out still.
            const int bound = threadsBefore + static_cast<int>(stuckRoots.size());
            int threads = testing::ProcessThreadCount();
            for (const unsigned long long until = testing::NowMs() + 2000;
                 threads > bound && testing::NowMs() < until; threads = testing::ProcessThreadCount()) {
                Sleep(10);
            }
            CHECK_MESSAGE(threads <= bound, "expected at most one thread per stuck place beside the "
                                                << threadsBefore << ", got " << threads);
        }

        // Once the queries have returned, the next pass asks again, and waits no more.
        slow.ReleaseAll();
        REQUIRE(SlowPlaces::WaitUntilNoneInFlight(5000));
        Store(f, before);
        const unsigned long long again = TimedPass();
        CHECK_MESSAGE(again < 1000, "expected the pass back at once, got " << again << " ms");
        for (const std::wstring& root : stuckRoots) {
            CAPTURE(testing::InCodePage(root, CP_UTF8));
            CHECK_MESSAGE(slow.Queries(root) >= 2,
                          "expected the place asked again, got " << slow.Queries(root));
        }
        // The gone entries now answer "not there".
        CheckList(f, kRecentFileListKey, {L"\\\\s1\\share\\x.txt", localFile});
        CheckList(f, kRecentFolderListKey, {L"\\\\s3\\share\\dir", Wide(f.At("d1"))});
    }
    // No thread of the cleaner is left once every query has returned.
    int threads = testing::ProcessThreadCount();
    for (const unsigned long long until = testing::NowMs() + 5000;
         threads > threadsBefore && testing::NowMs() < until; threads = testing::ProcessThreadCount()) {
        Sleep(10);
    }
    CHECK_MESSAGE(threads <= threadsBefore, "expected " << threadsBefore << " threads, got " << threads);
}

TEST_CASE("an answer that comes after the command returned changes nothing") {
    ListFixture f;
    // Stuck places whose entries will answer "not there" once released.
    const ListsBefore before = {{L"\\\\late\\share\\gone1.txt", Wide(f.At("gone.txt")), L"N:\\gone2.txt"},
                                {L"\\\\late\\share\\gone-dir", L"\\\\other\\share\\gone"}};
    Store(f, before);
    SlowPlaces slow({{L"\\\\late\\share", INFINITE}, {L"N:", INFINITE}, {L"\\\\other\\share", INFINITE}});
    // A short deadline of the tests' own; the product's is shown above.
    TimedPass(std::chrono::milliseconds(200));
    const testing::ValueMap afterPass = testing::ReadStoredTree(HKEY_CURRENT_USER, "Software");
    CheckList(f, kRecentFileListKey, {L"\\\\late\\share\\gone1.txt", L"N:\\gone2.txt"});
    CheckList(f, kRecentFolderListKey, before.folders);

    slow.ReleaseAll();
    REQUIRE(SlowPlaces::WaitUntilNoneInFlight(5000));
    Sleep(50);  // past the threads' last steps after leaving the memory of places in flight
    const testing::ValueMap later = testing::ReadStoredTree(HKEY_CURRENT_USER, "Software");
    CHECK_MESSAGE(later == afterPass, "expected the registry as the command left it\n"
                                          << Describe(afterPass) << "got\n"
                                          << Describe(later));
}

namespace {

HANDLE WINAPI NoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

}  // namespace

TEST_CASE(
    "no thread can be started: every asked entry stays, the pass does not wait, nothing stays in flight") {
    ListFixture f;
    // A local disk is asked off the editor's thread too: without a thread
    // its entries stay as well. Only what needs no query is judged.
    const ListsBefore before = {
        {L"\\\\never\\share\\gone.txt", Wide(f.At("gone.txt")), L"", Wide(f.At("a.txt"))}, {}};
    Store(f, before);
    SlowPlaces slow({{L"\\\\never\\share", INFINITE}});
    unsigned long long took = 0;
    {
        const testing::ScopedImportPatch noThreads(GetModuleHandleA(nullptr), "KERNEL32.dll", "CreateThread",
                                                   reinterpret_cast<void*>(&NoThread));
        took = TimedPass();
    }
    CheckList(f, kRecentFileListKey,
              {L"\\\\never\\share\\gone.txt", Wide(f.At("gone.txt")), Wide(f.At("a.txt"))});
    CHECK_MESSAGE(took < 500, "expected the pass back at once, got " << took << " ms");
    CHECK_MESSAGE(slow.Queries(L"\\\\never\\share") == 0,
                  "expected the place not asked, got " << slow.Queries(L"\\\\never\\share") << " queries");
    CHECK_MESSAGE(PlacesInFlight::OfModule().Count() == 0,
                  "expected no place left in flight, got " << PlacesInFlight::OfModule().Count());
}
