#pragma once

// What one benchmark run measures, and the targets it is held to: the
// figures the measuring part hands to the report.
#include "CountedCalls.h"
#include "PlaceQueries.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The scenarios: list sizes and shares of dead entries, and the shape of the
// profiled and the silent-server runs.
inline constexpr int kSizes[] = {16, 1000, 10000};
inline constexpr int kDeadPercents[] = {0, 50, 100};
inline constexpr int kProfiledSize = 1000;
inline constexpr int kLoadRounds = 200;
inline constexpr int kMaxPasses = 10;

inline constexpr int kSilentPlaces = 4;
inline constexpr int kEntriesPerSilentPlace = 5;
inline constexpr int kSilentRuns = 3;

inline constexpr int kDistinctPlaces = 10000;
inline constexpr int kSlowShareEntries = 40;
inline constexpr int kSlowShareDead = 10;
inline constexpr int kSlowShareAnswerMs = 150;
inline constexpr int kSlowerShareEntries = 40;
inline constexpr int kSlowerShareDead = 10;  // at the end
inline constexpr int kSlowerShareAnswerMs = 1500;
inline constexpr int kAsleepMs = 5000;
/// Fixed disks slow on every query: its time, entries, every how many one is dead, passes to clean at most.
struct SlowDiskCase {
    int queryMs;
    int entries;
    int deadEvery;
    int passesTarget;
};
inline constexpr SlowDiskCase kSlowDisks[] = {{300, 100, 4, 5}, {1000, 16, 4, 4}};
inline constexpr int kEntriesOnAsleepDrive = 5;
inline constexpr int kPlaceRuns = 3;

// The targets. They are reported, never enforced.
inline constexpr double kCommandTarget = 1.2;
inline constexpr double kSilentTargetMs = 2200;
inline constexpr double kGrowthTarget = 11;
inline constexpr double kLoadTarget = 1.2;
inline constexpr double kDistinctPlacesTargetMs = 2200;
inline constexpr double kDistinctPlacesRatioTarget = 2;
/// What servers that never answer may hold once the command has returned: the
/// module's threads for places that are not local disks, and their stacks.
inline constexpr int kMuteThreadsTarget = kElsewhereThreads;
inline constexpr double kMuteGrownTargetMegabytes = 32;
inline constexpr int kSlowShareFirstPassTarget = 30;
inline constexpr int kSlowSharePassesTarget = 2;
inline constexpr double kAsleepTargetMs = 2200;
inline constexpr double kWaitTargetMs = 2200;  // the editor's wait from its call, any scenario
inline constexpr int kSlowerSharePassesTarget = 10;

/// The module's load and unload against an empty DLL's.
struct LoadFigures {
    double moduleMicros;
    double emptyMicros;
    long long moduleBytes;
    long long emptyBytes;
    std::vector<std::string> heldImports;
};

/// One scenario: the command against the floor.
struct CaseFigures {
    int count;
    int deadPercent;
    int runs;
    double commandMicros;  // median of one run over both lists
    double floorMicros;
    double ratio;                 // median of each repeat's command time over its floor time
    double longestCommandMicros;  // the editor's longest wait of the runs
    int passesToClean;            // of the command, one after another (0: more than kMaxPasses)

    double CommandPerEntry() const { return commandMicros / (2.0 * count); }
    double FloorPerEntry() const { return floorMicros / (2.0 * count); }
};

/// The platform calls of one run, counted and timed per kind.
struct CallProfile {
    int count = 0;
    int deadPercent = 0;
    CallTally tallies[kPlatformCallKinds];
    double runMicros = 0;  // of the first pass
    std::vector<std::string> notImported;
    int passes = 1;                   // until the lists held just the survivors (the calls are of all)
    long long laterReadingCalls = 0;  // reading the lists again, in the passes after the first
    /// The calls of each pass by kind, where one pass was not enough: the queries a
    /// pass makes after its return (answers that no longer count) fall to the next.
    std::vector<std::array<long long, kPlatformCallKinds>> passCalls;

    const CallTally& operator[](PlatformCall call) const { return tallies[static_cast<int>(call)]; }
};
using ProfilePair = std::pair<CallProfile, CallProfile>;  // the command's, the floor's

/// The local lists alone against the same lists with servers that never answer.
struct SilentFigures {
    double localMillis;   // median of the local lists alone
    double silentMillis;  // median of the same lists with the silent servers' entries
};

/// A list cleaned over several passes, apart.
struct PassFigures {
    int passes;                // until none of its dead entries is left (0: not within kMaxPasses)
    double longestWaitMillis;  // the editor's longest wait of those passes
};

/// Servers and drives that answer unlike the local disks: 10,000 entries on
/// as many servers against as many on one, all answering "not found" at once,
/// and on as many servers that never answer;
/// a share answering each query after 150 ms; a fixed drive asleep for 5 s.
struct SlowPlaceFigures {
    double distinctMillis;          // median of one run over 10,000 entries, each on its own server
    double onePlaceMillis;          // median of one run over 10,000 entries on one server
    double muteLongestMillis;       // the editor's longest wait over 10,000 servers that never answer
    int muteThreads;                // the most threads left asking when such a run returned
    double muteGrownMegabytes;      // the most address space such a run left held, in MB
    int judgedFirstPass;            // of the slow share's entries, in its first pass
    int passesToJudgeAll;           // until none of its dead entries is left (0: not within kMaxPasses)
    double slowShareLongestMillis;  // the editor's longest wait of those passes
    PassFigures slowerShare;        // the share at 1.5 s a query
    PassFigures slowDisks[2];       // as kSlowDisks
    double asleepLocalMillis;       // median of the local lists alone
    double asleepMillis;            // the same with entries on the sleeping drive in front
};

/// Everything one run measured.
struct Results {
    std::string measuredModule;  ///< empty for the build's own module
    LoadFigures load;
    std::vector<CaseFigures> cases;
    std::vector<ProfilePair> profiles;
    SilentFigures silent;
    SlowPlaceFigures places;
};

}  // namespace bench
