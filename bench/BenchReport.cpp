// The benchmark's report: its figures printed as tables, and each held
// against its target.
#include "BenchReport.h"

#include "Stopwatch.h"

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

namespace {

std::string Grouped(long long number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

std::string Verdict(double value, double target) {
    char text[64];
    if (value <= target) {
        std::snprintf(text, sizeof text, "met (%.2f, target %.2f)", value, target);
    } else {
        std::snprintf(text, sizeof text, "MISSED by %.1f%% (%.2f, target %.2f)", (value / target - 1) * 100,
                      value, target);
    }
    return text;
}

void PrintCases(const std::vector<CaseFigures>& cases) {
    std::printf(
        "The command (OnCommand of Lumvane.dll) against the floor: both recent lists hold N entries\n"
        "each (2N per run), naming real files and folders; dead entries spread evenly. Microseconds\n"
        "per entry, medians of the runs shown, both lists stored afresh before every run; the ratio\n"
        "is the median of each repeat's command time over its floor time, timed back to back.\n\n");
    std::printf("       N  dead  runs   command us/entry   floor us/entry   ratio\n");
    for (const CaseFigures& c : cases) {
        std::printf("  %6s  %3d%%  %4d   %16.2f   %14.2f   %4.2fx\n", Grouped(c.count).c_str(), c.deadPercent,
                    c.runs, c.CommandPerEntry(), c.FloorPerEntry(), c.ratio);
    }
}

const CaseFigures* FindCase(const std::vector<CaseFigures>& cases, int count, int deadPercent) {
    for (const CaseFigures& c : cases) {
        if (c.count == count && c.deadPercent == deadPercent) return &c;
    }
    return nullptr;
}

void PrintGrowth(const std::vector<CaseFigures>& cases) {
    std::printf(
        "\nGrowth: time at 10,000 entries over time at 1,000 (linear is 10). The floor's growth is the\n"
        "platform's; the command's over the floor's is what the command adds.\n\n");
    std::printf("  dead   command   floor   command over floor\n");
    for (const int dead : kDeadPercents) {
        const CaseFigures* small = FindCase(cases, 1000, dead);
        const CaseFigures* large = FindCase(cases, 10000, dead);
        const double command = large->commandMicros / small->commandMicros;
        const double floor = large->floorMicros / small->floorMicros;
        std::printf("  %3d%%   %7.2f   %5.2f   %18.2f\n", dead, command, floor, command / floor);
    }
}

void PrintLoad(const LoadFigures& load) {
    std::string imports;
    for (const std::string& name : load.heldImports) imports += (imports.empty() ? "" : ", ") + name;
    std::printf(
        "\nModule load and unload (LoadLibraryA + FreeLibrary), median of %d, with the DLLs they\n"
        "import (%s) already loaded, as in the editor:\n\n",
        kLoadRounds, imports.c_str());
    std::printf("  the module        %8.1f us   %9s bytes on disk\n", load.moduleMicros,
                Grouped(load.moduleBytes).c_str());
    std::printf("  EmptyModule.dll   %8.1f us   %9s bytes on disk (same options, no code of its own)\n",
                load.emptyMicros, Grouped(load.emptyBytes).c_str());
    std::printf("  ratio             %7.2fx\n", load.moduleMicros / load.emptyMicros);
}

// The calls each entry costs: the five kinds the cleaning is made of.
constexpr PlatformCall kEntryCalls[] = {PlatformCall::ValueProbe, PlatformCall::ValueRead,
                                        PlatformCall::AttributeQuery, PlatformCall::ValueWrite,
                                        PlatformCall::ValueDelete};

void PrintProfiles(const std::vector<ProfilePair>& profiles) {
    const double entries = 2.0 * kProfiledSize;
    std::printf(
        "\nPlatform calls per entry in one run at %s entries, counted through each caller's import\n"
        "table (value queries split into size probes, which only a value that does not fit its\n"
        "buffer costs, and reads), and the microseconds per entry spent inside them; \"other\" is\n"
        "the run's time outside these calls.\n\n",
        Grouped(kProfiledSize).c_str());
    std::printf("                 calls per entry                          us per entry inside the calls\n");
    std::printf(
        "          dead   probe  read  attrs  write  delete  total   query  attrs  write  delete  other\n");
    const auto print = [&](const char* who, int dead, const CallProfile& p) {
        const auto calls = [&](PlatformCall call) { return static_cast<double>(p[call].calls) / entries; };
        const auto micros = [&](PlatformCall call) {
            return Stopwatch::TicksToMicroseconds(p[call].ticks) / entries;
        };
        long long allTicks = 0, perEntryCalls = 0;
        for (const PlatformCall call : kEntryCalls) perEntryCalls += p[call].calls;
        for (const CallTally& tally : p.tallies) allTicks += tally.ticks;
        std::printf(
            "  %-7s %3d%%   %5.2f %5.2f  %5.2f  %5.2f  %6.2f  %5.2f   %5.2f  %5.2f  %5.2f  %6.2f  %5.2f\n",
            who, dead, calls(PlatformCall::ValueProbe), calls(PlatformCall::ValueRead),
            calls(PlatformCall::AttributeQuery), calls(PlatformCall::ValueWrite),
            calls(PlatformCall::ValueDelete), static_cast<double>(perEntryCalls) / entries,
            micros(PlatformCall::ValueProbe) + micros(PlatformCall::ValueRead),
            micros(PlatformCall::AttributeQuery), micros(PlatformCall::ValueWrite),
            micros(PlatformCall::ValueDelete),
            (p.runMicros - Stopwatch::TicksToMicroseconds(allTicks)) / entries);
    };
    for (const auto& [command, floor] : profiles) {
        if (command.count != kProfiledSize) continue;
        print("command", command.deadPercent, command);
        print("floor", floor.deadPercent, floor);
    }
    const CallProfile& command = profiles.front().first;
    const CallProfile& floor = profiles.front().second;
    std::printf(
        "\n  Per run besides: key opens, closes, drive-type questions and change notifications, the\n"
        "  command %lld, %lld, %lld and %lld, the floor %lld, %lld, %lld and %lld.\n",
        command[PlatformCall::KeyOpen].calls, command[PlatformCall::KeyClose].calls,
        command[PlatformCall::DriveType].calls, command[PlatformCall::ChangeNotify].calls,
        floor[PlatformCall::KeyOpen].calls, floor[PlatformCall::KeyClose].calls,
        floor[PlatformCall::DriveType].calls, floor[PlatformCall::ChangeNotify].calls);
    for (const std::string& name : command.notImported) {
        std::printf("  The module does not import %s, so it never calls it.\n", name.c_str());
    }
}

// "met (...)" when the command made exactly the floor's calls of every kind,
// else the kinds it made more or fewer of.
std::string CallsVerdict(const ProfilePair& pair) {
    // The entry calls, the drive-type question each drive costs a run, and
    // the watch for other writers each list costs.
    const PlatformCall compared[] = {PlatformCall::ValueProbe,     PlatformCall::ValueRead,
                                     PlatformCall::AttributeQuery, PlatformCall::ValueWrite,
                                     PlatformCall::ValueDelete,    PlatformCall::DriveType,
                                     PlatformCall::ChangeNotify};
    const char* const names[] = {"probe", "read", "attrs", "write", "delete", "drive type", "notify"};
    std::string differences;
    long long commandCalls = 0, floorCalls = 0;
    for (std::size_t i = 0; i < std::size(compared); ++i) {
        const long long command = pair.first[compared[i]].calls;
        const long long floor = pair.second[compared[i]].calls;
        commandCalls += command;
        floorCalls += floor;
        if (command != floor) {
            differences += std::string(differences.empty() ? "" : ", ") + names[i] + " " +
                           (command > floor ? "+" : "") + std::to_string(command - floor);
        }
    }
    const double entries = 2.0 * pair.first.count;
    char text[160];
    if (differences.empty()) {
        std::snprintf(text, sizeof text, "met (%.3f per entry, the floor's)",
                      static_cast<double>(commandCalls) / entries);
    } else {
        std::snprintf(text, sizeof text, "MISSED (%.3f per entry, floor %.3f; %s)",
                      static_cast<double>(commandCalls) / entries, static_cast<double>(floorCalls) / entries,
                      differences.c_str());
    }
    return text;
}

void PrintSilentServers(const SilentFigures& figures) {
    std::printf(
        "\nServers that never answer: the lists of %s entries each (50%% dead) alone, and with %d\n"
        "entries on each of %d servers that never answer in front of them, in both lists. The command\n"
        "keeps those and waits for them at most 2 s in all. Milliseconds per run, median of %d:\n\n",
        Grouped(kProfiledSize).c_str(), kEntriesPerSilentPlace, kSilentPlaces, kSilentRuns);
    std::printf("  local lists alone        %9.1f ms\n", figures.localMillis);
    std::printf("  with %d silent servers    %9.1f ms\n", kSilentPlaces, figures.silentMillis);
    std::printf("  more                     %9.1f ms\n", figures.silentMillis - figures.localMillis);
}

void PrintSlowPlaces(const SlowPlaceFigures& figures) {
    std::printf(
        "\nPlaces unlike the local disks (simulated, as Windows answers). Milliseconds per run, median of "
        "%d:\n\n",
        kPlaceRuns);
    std::printf("  %s entries, each on its own server, all \"not found\" at once %9.1f ms\n",
                Grouped(kDistinctPlaces).c_str(), figures.distinctMillis);
    std::printf("  %s entries on one server, all \"not found\" at once          %9.1f ms\n",
                Grouped(kDistinctPlaces).c_str(), figures.onePlaceMillis);
    std::printf("  a share answering after %d ms, %d entries (%d dead, spread), passes apart:\n",
                kSlowShareAnswerMs, kSlowShareEntries, kSlowShareDead);
    std::printf("    judged in the first pass %d, passes to judge all %d\n", figures.judgedFirstPass,
                figures.passesToJudgeAll);
    std::printf("  the lists of %s entries each (50%% dead) alone                 %9.1f ms\n",
                Grouped(kProfiledSize).c_str(), figures.asleepLocalMillis);
    std::printf("  with %d entries each on a fixed drive asleep for %d s in front %9.1f ms\n",
                kEntriesOnAsleepDrive, kAsleepMs / 1000, figures.asleepMillis);
}

void PrintPlaceTargets(const SlowPlaceFigures& places) {
    std::printf("  %s distinct places at once, in ms:        %s\n", Grouped(kDistinctPlaces).c_str(),
                Verdict(places.distinctMillis, kDistinctPlacesTargetMs).c_str());
    std::printf("  %s distinct places / one place:           %s\n", Grouped(kDistinctPlaces).c_str(),
                Verdict(places.distinctMillis / places.onePlaceMillis, kDistinctPlacesRatioTarget).c_str());
    std::printf("  150 ms share, judged in the first pass:    %d: %s (at least %d)\n", places.judgedFirstPass,
                places.judgedFirstPass >= kSlowShareFirstPassTarget ? "met" : "MISSED",
                kSlowShareFirstPassTarget);
    std::printf(
        "  150 ms share, passes to judge all:         %d: %s (at most %d)\n", places.passesToJudgeAll,
        places.passesToJudgeAll > 0 && places.passesToJudgeAll <= kSlowSharePassesTarget ? "met" : "MISSED",
        kSlowSharePassesTarget);
    std::printf("  a fixed drive asleep 5 s adds, in ms:       %s\n",
                Verdict(places.asleepMillis - places.asleepLocalMillis, kAsleepTargetMs).c_str());
}

void PrintTargets(const std::vector<CaseFigures>& cases, const std::vector<ProfilePair>& profiles,
                  const LoadFigures& load, const SilentFigures& silent) {
    std::printf("\nTargets\n\n");
    for (const ProfilePair& pair : profiles) {
        std::printf("  calls = the floor's at %6s entries, %3d%% dead: %s\n",
                    Grouped(pair.first.count).c_str(), pair.first.deadPercent, CallsVerdict(pair).c_str());
    }
    for (const int count : {1000, 10000}) {
        for (const int dead : kDeadPercents) {
            const CaseFigures* c = FindCase(cases, count, dead);
            std::printf("  command / floor at %6s entries, %3d%% dead: %s\n", Grouped(count).c_str(), dead,
                        Verdict(c->ratio, kCommandTarget).c_str());
        }
    }
    for (const int dead : kDeadPercents) {
        const CaseFigures* small = FindCase(cases, 1000, dead);
        const CaseFigures* large = FindCase(cases, 10000, dead);
        std::printf("  command growth 10,000 / 1,000,   %3d%% dead: %s, floor %.2f\n", dead,
                    Verdict(large->commandMicros / small->commandMicros, kGrowthTarget).c_str(),
                    large->floorMicros / small->floorMicros);
    }
    std::printf("  load + unload / empty module:              %s\n",
                Verdict(load.moduleMicros / load.emptyMicros, kLoadTarget).c_str());
    std::printf("  %d silent servers add, in ms:               %s\n", kSilentPlaces,
                Verdict(silent.silentMillis - silent.localMillis, kSilentTargetMs).c_str());
}

}  // namespace

void PrintReport(const Results& results) {
    std::printf(
        "Lumvane benchmark\n\n"
        "Under Wine every registry call is a round trip to the Wine server, so the times below are\n"
        "Wine's; what carries over to Windows are the ratios (command to floor, module to empty\n"
        "module) and, exactly, the platform calls per entry.\n\n");
    if (!results.measuredModule.empty())
        std::printf("Module measured: %s\n\n", results.measuredModule.c_str());
    PrintCases(results.cases);
    PrintGrowth(results.cases);
    PrintLoad(results.load);
    PrintProfiles(results.profiles);
    PrintSilentServers(results.silent);
    PrintSlowPlaces(results.places);
    PrintTargets(results.cases, results.profiles, results.load, results.silent);
    PrintPlaceTargets(results.places);
}

}  // namespace bench
