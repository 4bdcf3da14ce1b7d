// A share that answers every query correctly, only slowly (a VPN, a busy
// server): its entries are judged in full over a few passes, because a pass
// asks a place that answers several paths at a time and the next pass asks
// first what the last could not judge.

#include "CleanerFixture.h"
#include "PlaceQueries.h"
#include "QuerySlots.h"
#include "RecentListKeys.h"
#include "SlowPlaces.h"

#include <doctest.h>

#include <chrono>
#include <cwchar>
#include <string>
#include <vector>

using testing::CheckList;
using testing::DeadLeft;
using testing::ListFixture;
using testing::SlowPlaces;

namespace {

// The targets are stated for the real 2 s deadline and places answering
// after 150 ms and 400 ms. What a pass gets through depends only on the
// ratio of the two, so here both are halved: the same passes are needed, in
// half the suite's time.
constexpr int kScale = 2;
constexpr std::chrono::milliseconds kDeadline = kAnswerTime / kScale;

constexpr wchar_t kShare[] = L"\\\\vpn\\share";
constexpr int kEntries = 40;
constexpr int kDead = 10;

enum class DeadAt { End, Spread };
enum class Passes { Apart, BackToBack };

struct ShareCase {
    const char* name;
    DWORD answerAfter;  ///< as the target states it; the test waits 1/kScale of it
    DeadAt deadAt;
    Passes passes;
    int judgedInFirstPass;        ///< at least; 0: not a target of this case
    int passesNeeded;             ///< at most, passes apart
    unsigned long long withinMs;  ///< at most, back to back (as the target states it)
};

/// The share's 40 entries: 10 dead ones at the end or at every fourth place.
std::vector<std::wstring> Entries(DeadAt deadAt) {
    std::vector<std::wstring> entries;
    for (int i = 1, dead = 0, live = 0; i <= kEntries; ++i) {
        const bool isDead = deadAt == DeadAt::End ? i > kEntries - kDead : i % (kEntries / kDead) == 0;
        entries.push_back(std::wstring(kShare) + (isDead ? L"\\gone" + std::to_wstring(++dead)
                                                         : L"\\dir" + std::to_wstring(++live)));
    }
    return entries;
}

}  // namespace

TEST_CASE("a slow share that answers is judged in full over a few passes, apart or back to back") {
    const ShareCase cases[] = {
        {"150 ms, dead at the end, 5 s apart", 150, DeadAt::End, Passes::Apart, 30, 2, 0},
        {"150 ms, dead spread, 5 s apart", 150, DeadAt::Spread, Passes::Apart, 30, 2, 0},
        {"400 ms, dead at the end, 5 s apart", 400, DeadAt::End, Passes::Apart, 0, 4, 0},
        {"400 ms, dead spread, 5 s apart", 400, DeadAt::Spread, Passes::Apart, 0, 4, 0},
        {"150 ms, dead at the end, back to back", 150, DeadAt::End, Passes::BackToBack, 0, 0, 20000},
        {"400 ms, dead at the end, back to back", 400, DeadAt::End, Passes::BackToBack, 0, 0, 20000},
    };
    for (const ShareCase& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        ListFixture f;
        const std::vector<std::wstring> entries = Entries(c.deadAt);
        testing::Store(f, {entries, {}});
        SlowPlaces slow({{kShare, c.answerAfter / kScale}});

        int passes = 0;
        const unsigned long long start = testing::NowMs();
        const unsigned long long until = start + c.withinMs / kScale;
        while (DeadLeft(f) > 0) {
            if (c.passes == Passes::Apart) {
                // Apart: the last pass's threads have stopped asking by now.
                if (passes == c.passesNeeded) break;
                REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
            } else if (testing::NowMs() > until) {
                break;
            }
            const int answeredBefore = slow.AnsweredBy(kShare, testing::NowMs());
            testing::TimedPass(kDeadline);
            ++passes;
            if (passes == 1 && c.judgedInFirstPass > 0) {
                const int judged = slow.AnsweredBy(kShare, testing::NowMs()) - answeredBefore;
                CHECK_MESSAGE(judged >= c.judgedInFirstPass,
                              "expected at least " << c.judgedInFirstPass << " judged in the first pass, got "
                                                   << judged);
            }
        }
        const unsigned long long took = (testing::NowMs() - start) * kScale;
        CHECK_MESSAGE(DeadLeft(f) == 0, "expected every dead entry gone, got "
                                            << DeadLeft(f) << " left after " << passes << " passes, " << took
                                            << " ms (as stated)");
        CheckList(f, kRecentFileListKey, testing::LiveOf(entries));
        MESSAGE(c.name << ": " << passes << " passes, " << took << " ms as stated");
    }
}

namespace {

/// Answers of `roots` that came between `from` and `to` (GetTickCount64).
int AnsweredBetween(const SlowPlaces& slow, const std::vector<std::wstring>& roots, unsigned long long from,
                    unsigned long long to) {
    int answers = 0;
    for (const std::wstring& root : roots) answers += slow.AnsweredBy(root, to) - slow.AnsweredBy(root, from);
    return answers;
}

}  // namespace

TEST_CASE("a share at 1.5 s a query: no query sent that cannot come back in time, all judged over passes") {
    // As above, both times halved: 750 ms a query against a 1 s deadline.
    constexpr DWORD kQueryMs = 1500 / kScale;
    constexpr int kPassesNeeded = 10;
    ListFixture f;
    const std::vector<std::wstring> entries = Entries(DeadAt::End);
    const std::wstring share = L"\\\\slower\\share";
    std::vector<std::wstring> onShare;
    onShare.reserve(entries.size());
    for (const std::wstring& entry : entries) onShare.push_back(share + entry.substr(std::wcslen(kShare)));
    testing::Store(f, {onShare, {}});
    SlowPlaces slow({{share, kQueryMs}});
    int passes = 0;
    int late = 0;
    while (DeadLeft(f) > 0 && passes < kPassesNeeded) {
        const unsigned long long start = testing::NowMs();
        testing::TimedPass(kDeadline);
        const unsigned long long end = testing::NowMs();
        ++passes;
        // Passes apart: what the last pass still had out has come back by now.
        REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
        late += AnsweredBetween(slow, {share}, end, testing::NowMs());
        CAPTURE(passes);
        CHECK_MESSAGE(AnsweredBetween(slow, {share}, start, end) >= 1, "expected answers in every pass");
    }
    CHECK_MESSAGE(DeadLeft(f) == 0, "expected every dead entry gone within "
                                        << kPassesNeeded << " passes, got " << DeadLeft(f));
    CheckList(f, kRecentFileListKey, testing::LiveOf(onShare));
    CHECK_MESSAGE(late == 0, "expected no answer after its pass had returned, got " << late);
    MESSAGE("1.5 s share: clean after " << passes << " passes, " << slow.Queries(share) << " queries, "
                                        << late << " answered too late");
}

TEST_CASE("a share out of reach is as slow as its one real query, not the answers given without asking") {
    // The share takes 500 ms to say it cannot be reached; its other 39 paths
    // are answered at once without asking. Remembered as 500 ms, it is not
    // asked in a pass that reaches it with less than that left; counting the
    // instant answers would make it look like 12 ms and start a query that
    // holds a slot past the deadline.
    constexpr DWORD kOutOfReachMs = 500;
    constexpr DWORD kBusyMs = 700;  // keeps every slot until 300 ms of the 1 s deadline are left
    ListFixture f;
    const std::wstring share = L"\\\\out\\share";
    std::vector<std::wstring> shareEntries;
    for (int i = 1; i <= kEntries; ++i) shareEntries.push_back(share + L"\\dir" + std::to_wstring(i));
    std::vector<testing::SlowPlace> places{{share, kOutOfReachMs, DRIVE_REMOTE, ERROR_BAD_NETPATH}};
    std::vector<std::wstring> entries;
    for (int i = 1; i <= kElsewhereThreads; ++i) {
        places.push_back({L"\\\\crowd" + std::to_wstring(i) + L"\\share", kBusyMs});
        entries.push_back(places.back().root + L"\\dir");
    }
    SlowPlaces slow(places);
    testing::Store(f, {shareEntries, {}});
    // Time enough for the other 39 to be answered after the first.
    testing::TimedPass(kAnswerTime);
    REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
    REQUIRE_MESSAGE(slow.Queries(share) == 1, "expected the share asked once, got " << slow.Queries(share));

    // Asked least recently, the busy servers go first and the share comes last.
    entries.insert(entries.end(), shareEntries.begin(), shareEntries.end());
    testing::Store(f, {entries, {}});
    testing::TimedPass(kDeadline);
    CHECK_MESSAGE(slow.Queries(share) == 1, "expected the share not asked with too little time left, got "
                                                << slow.Queries(share) - 1 << " queries more");
    CheckList(f, kRecentFileListKey, entries);
}

TEST_CASE("200 servers at 1.5 s a query, passes 1 s apart: every pass gets answers on its slots") {
    constexpr DWORD kQueryMs = 1500 / kScale;
    constexpr int kServers = 200;
    constexpr int kPasses = 4;
    ListFixture f;
    std::vector<testing::SlowPlace> places;
    std::vector<std::wstring> roots, entries;
    for (int i = 1; i <= kServers; ++i) {
        roots.push_back(L"\\\\busy" + std::to_wstring(i) + L"\\share");
        places.push_back({roots.back(), kQueryMs});
        entries.push_back(roots.back() + L"\\dir");
    }
    testing::Store(f, {entries, {}});
    SlowPlaces slow(places);
    for (int pass = 1; pass <= kPasses; ++pass) {
        CAPTURE(pass);
        const unsigned long long start = testing::NowMs();
        testing::TimedPass(kDeadline);
        const int answers = AnsweredBetween(slow, roots, start, testing::NowMs());
        // Each slot gets through one server a pass; a few may be late to start.
        CHECK_MESSAGE(answers >= kElsewhereThreads / 2,
                      "expected about " << kElsewhereThreads << " answers in the pass, got " << answers);
        MESSAGE("pass " << pass << ": " << answers << " answers");
        Sleep(1000 / kScale);
    }
    CheckList(f, kRecentFileListKey, entries);
}

TEST_CASE("two servers that answer once and then go silent leave slots for a fast server in the next pass") {
    ListFixture f;
    std::vector<std::wstring> entries;
    for (const wchar_t* server : {L"\\\\quiet1", L"\\\\quiet2"}) {
        for (int i = 1; i <= 10; ++i) entries.push_back(server + (L"\\share\\dir" + std::to_wstring(i)));
    }
    const std::wstring fast = L"\\\\fast\\share";
    std::vector<std::wstring> fastEntries;
    for (int i = 1; i <= 20; ++i)
        fastEntries.push_back(fast + (i % 4 ? L"\\dir" : L"\\gone") + std::to_wstring(i));
    entries.insert(entries.end(), fastEntries.begin(), fastEntries.end());
    testing::Store(f, {entries, {}});
    SlowPlaces slow({{L"\\\\quiet1", 0, DRIVE_REMOTE, 0, false, 0, 1},
                     {L"\\\\quiet2", 0, DRIVE_REMOTE, 0, false, 0, 1},
                     {fast, 0}});
    testing::TimedPass(kDeadline);
    // The fast server's threads end; the silent ones' stay.
    Sleep(200);
    const long held = QuerySlots::OfModule().Taken(SlotPool::Elsewhere);
    CHECK_MESSAGE(held <= kElsewhereThreads - kSlotsKeptFree, "expected the silent servers to leave "
                                                                  << kSlotsKeptFree << " slots, got " << held
                                                                  << " held");
    testing::Store(f, {entries, {}});
    const int askedBefore = slow.Queries(fast);
    testing::TimedPass(kDeadline);
    CHECK_MESSAGE(slow.Queries(fast) - askedBefore == 20, "expected the fast server judged in full, got "
                                                              << slow.Queries(fast) - askedBefore
                                                              << " of 20 queries");
    std::vector<std::wstring> expected(entries.begin(), entries.begin() + 20);
    const std::vector<std::wstring> fastLive = testing::LiveOf(fastEntries);
    expected.insert(expected.end(), fastLive.begin(), fastLive.end());
    CheckList(f, kRecentFileListKey, expected);
    MESSAGE("two silent servers hold " << held << " threads");
}
