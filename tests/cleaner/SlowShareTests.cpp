// A share that answers every query correctly, only slowly (a VPN, a busy
// server): its entries are judged in full over a few passes, because a pass
// asks a place that answers several paths at a time and the next pass asks
// first what the last could not judge.

#include "CleanerFixture.h"
#include "PlaceQueries.h"
#include "RecentListKeys.h"
#include "SlowPlaces.h"

#include <doctest.h>

#include <chrono>
#include <string>
#include <vector>

using testing::CheckList;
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

std::vector<std::wstring> Survivors(const std::vector<std::wstring>& entries) {
    std::vector<std::wstring> survivors;
    for (const std::wstring& entry : entries) {
        if (entry.find(L"\\gone") == std::wstring::npos) survivors.push_back(entry);
    }
    return survivors;
}

int DeadLeft(const ListFixture& f) {
    int dead = 0;
    for (const std::string& entry : f.ReadableEntries(kRecentFileListKey)) {
        dead += entry.find("\\gone") != std::string::npos ? 1 : 0;
    }
    return dead;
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
        CheckList(f, kRecentFileListKey, Survivors(entries));
        MESSAGE(c.name << ": " << passes << " passes, " << took << " ms as stated");
    }
}
