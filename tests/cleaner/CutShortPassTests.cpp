// A pass that cannot judge a whole list in time: what it writes back of it,
// what the next pass asks again, and in what order a place is asked once it
// has answered everything; when the command stops waiting for the rest.

#include "CleanerFixture.h"
#include "ImportPatch.h"
#include "PlaceQueries.h"
#include "RecentListCleaner.h"
#include "RecentListKeys.h"
#include "SlowPlaces.h"

#include <doctest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

using testing::CheckList;
using testing::FilesNow;
using testing::ListFixture;
using testing::LiveOf;
using testing::SlowPlaces;

namespace {

// A profile on a slow disk: every read of a value waits for it, a write or
// delete a third as long (it lands in memory first). The command takes a write
// to cost what a read did; costing less, a write-back the wait left room
// for ends before the bound. Windows rounds a Sleep up to its clock tick,
// which would make both one tick; Wine keeps to the millisecond.
constexpr DWORD kReadMs = 6;
constexpr DWORD kWriteMs = 2;

struct RealRegistry {
    decltype(&RegQueryValueExW) query = nullptr;
    decltype(&RegSetValueExW) set = nullptr;
    decltype(&RegDeleteValueW) remove = nullptr;
};
RealRegistry g_realRegistry;

LSTATUS WINAPI SlowQueryValue(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                              LPDWORD count) {
    Sleep(kReadMs);
    return g_realRegistry.query(key, name, reserved, type, data, count);
}

LSTATUS WINAPI SlowSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                            DWORD size) {
    Sleep(kWriteMs);
    return g_realRegistry.set(key, name, reserved, type, data, size);
}

LSTATUS WINAPI SlowDeleteValue(HKEY key, LPCWSTR name) {
    Sleep(kWriteMs);
    return g_realRegistry.remove(key, name);
}

/// The slow profile for the test program's registry calls, the cleaner's
/// among them, while it lives.
class SlowRegistry {
public:
    SlowRegistry() {
        g_realRegistry = {reinterpret_cast<decltype(&RegQueryValueExW)>(_query.Original()),
                          reinterpret_cast<decltype(&RegSetValueExW)>(_set.Original()),
                          reinterpret_cast<decltype(&RegDeleteValueW)>(_remove.Original())};
    }

private:
    static HMODULE Self() { return GetModuleHandleA(nullptr); }
    testing::ScopedImportPatch _query{Self(), "ADVAPI32.dll", "RegQueryValueExW",
                                      reinterpret_cast<void*>(&SlowQueryValue)};
    testing::ScopedImportPatch _set{Self(), "ADVAPI32.dll", "RegSetValueExW",
                                    reinterpret_cast<void*>(&SlowSetValue)};
    testing::ScopedImportPatch _remove{Self(), "ADVAPI32.dll", "RegDeleteValueW",
                                       reinterpret_cast<void*>(&SlowDeleteValue)};
};

}  // namespace

TEST_CASE("a long list cut short keeps what it could not judge in place; the next pass asks only that") {
    // A fixed disk that answers at once, then not at all: the first entries
    // are judged, two of them dead near the top, and the rest has no answer.
    // Moving the rest up by two would rewrite thousands of entries for two
    // dead ones, and the next pass would move the rest's survivors again.
    // More than kMovingAnyway, and few enough to be read well within the
    // deadline under the checking heap (which makes each read about 0.3 ms).
    constexpr int kEntries = 4000;
    constexpr int kJudged = 20;
    const std::wstring root = L"K:";
    std::vector<std::wstring> entries;
    for (int i = 1; i <= kEntries; ++i) {
        const bool dead = i == 2 || i == 3 || (i > kJudged && i % 10 == 0);
        entries.push_back(root + (dead ? L"\\gone" : L"\\dir") + std::to_wstring(i));
    }
    ListFixture f;
    testing::Store(f, {entries, {}});
    // One query for each judged entry and one for the drive's root, asked at the first miss.
    SlowPlaces slow({{root, 0, DRIVE_FIXED, 0, false, 0, kJudged + 1}});
    // Far enough for reading the list on a loaded machine; the silent disk holds the pass to it.
    testing::TimedPass(std::chrono::seconds(3));

    // The judged survivors moved up and the top clean; the two places they
    // came from still hold them; everything after stands as it was.
    const std::vector<std::wstring> now = FilesNow(f);
    REQUIRE_MESSAGE(
        now.size() == entries.size(),
        "expected nothing deleted while the rest was not judged, got " << now.size() << " entries");
    const std::vector<std::wstring> judgedLive = LiveOf({entries.begin(), entries.begin() + kJudged});
    CHECK(std::vector<std::wstring>(
              now.begin(), now.begin() + static_cast<std::ptrdiff_t>(judgedLive.size())) == judgedLive);
    CHECK(std::vector<std::wstring>(now.begin() + judgedLive.size(), now.begin() + kJudged) ==
          std::vector<std::wstring>(entries.begin() + judgedLive.size(), entries.begin() + kJudged));
    CHECK_MESSAGE(std::vector<std::wstring>(now.begin() + kJudged, now.end()) ==
                      std::vector<std::wstring>(entries.begin() + kJudged, entries.end()),
                  "expected the entries without an answer where they stood");

    // The next pass asks what had no answer, and the root for its dead ones:
    // not again what was found there, nor the survivors' repeats.
    slow.ReleaseAll();
    REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
    const int before = slow.Queries(root);
    testing::CleanJudgingEverything();
    CHECK(slow.Queries(root) - before == kEntries - kJudged + 1);
    CheckList(f, kRecentFileListKey, LiveOf(entries));
}

TEST_CASE("a short list cut short moves what it could not judge up, so its dead ones go at once") {
    // Moving a few entries costs less than asking the dead ones again.
    const std::wstring root = L"J:";
    std::vector<std::wstring> entries;
    for (int i = 1; i <= 40; ++i)
        entries.push_back(root + (i % 4 == 0 ? L"\\gone" : L"\\dir") + std::to_wstring(i));
    ListFixture f;
    testing::Store(f, {entries, {}});
    constexpr int kJudged = 10;
    SlowPlaces slow({{root, 0, DRIVE_FIXED, 0, false, 0, kJudged + 1}});
    testing::TimedPass(std::chrono::milliseconds(500));
    std::vector<std::wstring> expected = LiveOf({entries.begin(), entries.begin() + kJudged});
    expected.insert(expected.end(), entries.begin() + kJudged, entries.end());
    CheckList(f, kRecentFileListKey, expected);
}

TEST_CASE("a place that answered every path last pass is asked in the list's order, new entries too") {
    // New entries have never been answered, but the place had got through
    // all it was asked: asking them first would scatter what a pass cut short
    // judges over the list, where its dead ones cannot go without moving
    // everything after them.
    const std::wstring root = L"H:";
    std::vector<std::wstring> known, now;
    for (int i = 1; i <= 10; ++i) {
        known.push_back(root + L"\\dir" + std::to_wstring(i));
        now.push_back(known.back());
        now.push_back(root + L"\\gone" + std::to_wstring(i));
    }
    ListFixture f;
    // The first pass answers all ten; the second four queries: dir1, gone1,
    // the root (at the first miss), dir2.
    SlowPlaces slow({{root, 0, DRIVE_FIXED, 0, false, 0, 10 + 4}});
    testing::Store(f, {known, {}});
    testing::TimedPass(std::chrono::milliseconds(500));
    CheckList(f, kRecentFileListKey, known);
    REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
    testing::Store(f, {now, {}});
    testing::TimedPass(std::chrono::milliseconds(500));
    std::vector<std::wstring> expected = now;
    expected.erase(expected.begin() + 1);  // gone1, and no other
    CheckList(f, kRecentFileListKey, expected);
}

TEST_CASE(
    "a file found there by a pass cut short keeps its file entry unasked, its folder entry until asked") {
    // The same path in both lists: on a drive letter each list asks it
    // apart, but what one pass found there is carried over to both by the
    // next. A file keeps a file entry; in the folder list only a query of
    // its own may drop it.
    const std::wstring root = L"M:";
    const std::wstring file = root + L"\\file1.txt", fileDir = root + L"\\dir2", folderDir = root + L"\\dir3";
    ListFixture f;
    testing::Store(f, {{file, fileDir}, {file, folderDir}});
    // One answer, the file list's file1.txt (a file), then silence: no other entry judged.
    SlowPlaces slow({{root, 0, DRIVE_FIXED, 0, false, 0, 1}});
    testing::TimedPass(std::chrono::milliseconds(500));
    const int answered = slow.AnsweredBy(root, testing::NowMs());
    REQUIRE_MESSAGE(answered == 1, "expected file1.txt's answer alone, got " << answered << " answers");
    CheckList(f, kRecentFileListKey, {file, fileDir});
    CheckList(f, kRecentFolderListKey, {file, folderDir});
    slow.ReleaseAll();
    REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));

    // The next pass asks only what had no answer: file1.txt stays in both lists, asked in neither.
    int before = slow.Queries(root);
    testing::CleanJudgingEverything();
    CHECK_MESSAGE(slow.Queries(root) - before == 2,
                  "expected only dir2 and dir3 asked, got " << slow.Queries(root) - before << " queries");
    CheckList(f, kRecentFileListKey, {file, fileDir});
    CheckList(f, kRecentFolderListKey, {file, folderDir});

    // The one after asks it in both, and its own answer drops it from the folder list.
    before = slow.Queries(root);
    testing::CleanJudgingEverything();
    CHECK_MESSAGE(slow.Queries(root) - before == 4,
                  "expected every entry asked, got " << slow.Queries(root) - before << " queries");
    CheckList(f, kRecentFileListKey, {file, fileDir});
    CheckList(f, kRecentFolderListKey, {folderDir});
}

TEST_CASE("a long second list that cannot be judged in time: back well before 2.2 s, the first cleaned") {
    // The file list is judged at once; the folder list's disk answers one
    // path in 20 ms, so a pass gets through a hundred of its 1,100 entries,
    // and its dead one near the top leaves the rest where it stands: more
    // than kMovingAnyway to move for one dead entry. What more it judged
    // the next pass would ask again, so the command waits no further.
    constexpr int kEntries = 1100;
    const std::wstring root = L"L:";
    std::vector<std::wstring> folders;
    for (int i = 1; i <= kEntries; ++i)
        folders.push_back(root + (i == 2 ? L"\\gone" : L"\\dir") + std::to_wstring(i));
    ListFixture f;
    const std::wstring a = testing::Wide(f.At("a.txt")), b = testing::Wide(f.At("b.txt"));
    testing::Store(f, {{a, testing::Wide(f.At("gone1.txt")), b}, folders});
    SlowPlaces slow({{root, 20, DRIVE_FIXED}});
    const unsigned long long took = testing::TimedPass();

    // Waiting on would last until the deadline, 2 s from the call; giving
    // up costs reading the lists and a few answers.
    constexpr auto kWellBefore = static_cast<unsigned long long>(kAnswerTime.count()) / 2;
    CHECK_MESSAGE(took < kWellBefore,
                  "expected the command back within " << kWellBefore << " ms, got " << took);
    CheckList(f, kRecentFileListKey, {a, b});
    // The judged top moved up over the dead entry, everything after it as it stood.
    const std::vector<std::wstring> now = testing::EntriesNow(f, kRecentFolderListKey);
    bool shaped = false;
    for (std::ptrdiff_t judged = 0; judged <= kEntries && !shaped; ++judged) {
        std::vector<std::wstring> expected = LiveOf({folders.begin(), folders.begin() + judged});
        const auto movedUp = static_cast<std::ptrdiff_t>(expected.size());
        expected.insert(expected.end(), folders.begin() + movedUp, folders.end());
        shaped = now == expected;
    }
    const auto differs = std::mismatch(now.begin(), now.end(), folders.begin(), folders.end());
    CHECK_MESSAGE(shaped, "expected the folder list's judged top moved up and the rest where it stood, got "
                              << now.size() << " entries, differing from File"
                              << differs.first - now.begin() + 1 << " on");
}

TEST_CASE("a long rewrite stops the wait while it still fits: written back whole, back within 2.2 s") {
    // A dead entry on the top of 120, judged at once: every entry after it
    // moves up, some 0.7 s of writes at what reading took. The rest's share
    // answers only after the pass, and waiting for it until the deadline
    // would leave the write-back 150 ms: the wait stops when the rewrite
    // just fits before the bound.
    constexpr int kEntries = 120;
    ListFixture f;
    std::vector<std::wstring> entries = {testing::Wide(f.At("gone0"))};
    for (int i = 1; i < kEntries; ++i)
        entries.push_back(std::wstring(L"\\\\late\\share\\") + (i % 10 ? L"dir" : L"gone") +
                          std::to_wstring(i));
    testing::Store(f, {entries, {}});
    SlowPlaces slow({{L"\\\\late\\share", INFINITE}});
    unsigned long long took = 0;
    {
        const SlowRegistry registry;
        took = testing::TimedPass();
    }
    CHECK_MESSAGE(took <= static_cast<unsigned long long>(kCommandBound.count()),
                  "expected the command back within " << kCommandBound.count() << " ms, got " << took);
    // Written back to its end: the dead entry gone, the rest, unjudged, all
    // moved up (no more than kMovingAnyway), the tail deleted.
    CheckList(f, kRecentFileListKey, {entries.begin() + 1, entries.end()});

    // Once the share answers, the next pass drops its dead entries.
    slow.ReleaseAll();
    REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
    testing::CleanJudgingEverything();
    CheckList(f, kRecentFileListKey, LiveOf(entries));
}
