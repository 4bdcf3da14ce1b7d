#pragma once

// What one benchmark run measures, and the targets it is held to: the
// figures the measuring part hands to the report.
#include "CountedCalls.h"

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

inline constexpr int kSilentPlaces = 4;
inline constexpr int kEntriesPerSilentPlace = 5;
inline constexpr int kSilentRuns = 3;

// The targets. They are reported, never enforced.
inline constexpr double kCommandTarget = 1.2;
inline constexpr double kSilentTargetMs = 2200;
inline constexpr double kGrowthTarget = 11;
inline constexpr double kLoadTarget = 1.2;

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
    double ratio;  // median of each repeat's command time over its floor time

    double CommandPerEntry() const { return commandMicros / (2.0 * count); }
    double FloorPerEntry() const { return floorMicros / (2.0 * count); }
};

/// The platform calls of one run, counted and timed per kind.
struct CallProfile {
    int count = 0;
    int deadPercent = 0;
    CallTally tallies[kPlatformCallKinds];
    double runMicros = 0;
    std::vector<std::string> notImported;

    const CallTally& operator[](PlatformCall call) const { return tallies[static_cast<int>(call)]; }
};
using ProfilePair = std::pair<CallProfile, CallProfile>;  // the command's, the floor's

/// The local lists alone against the same lists with servers that never answer.
struct SilentFigures {
    double localMillis;   // median of the local lists alone
    double silentMillis;  // median of the same lists with the silent servers' entries
};

/// Everything one run measured.
struct Results {
    std::string measuredModule;  ///< empty for the build's own module
    LoadFigures load;
    std::vector<CaseFigures> cases;
    std::vector<ProfilePair> profiles;
    SilentFigures silent;
};

}  // namespace bench
