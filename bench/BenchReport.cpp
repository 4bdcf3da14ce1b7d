// The benchmark's report: its figures printed as tables, and each held
// against its target.
#include "BenchReport.h"

#include "Stopwatch.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

namespace {

// Inserts from the right end, so the positions still to come on the left stay valid. 1234567 first
// becomes 1234,567 and then 1,234,567; a number of three digits or fewer never enters the loop.
// Meant for values from zero up, because a minus sign would be counted as a digit.
std::string Grouped(long long number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

/// How many targets were met and missed, for the closing line.
struct TargetTally {
    // Both counters grow through Count alone, and their sum is the number of targets in the
    // closing line.
    int met = 0;
    int missed = 0;
    // Books one target and hands the text back unchanged, so a line can be judged and printed in
    // one expression. Call it once per target: a second call for the same one would raise the
    // total of the closing line.
    std::string Count(bool isMet, std::string text) {
        ++(isMet ? met : missed);
        return text;
    }
};

// Judges an upper bound, and a value equal to the target meets it. The comparison uses the
// unrounded value: 1.5 against 1.2 gives "MISSED by 25.0% (1.50, target 1.20)", while 1.204 gives
// "MISSED by 0.3% (1.20, target 1.20)", where the two printed figures look equal. The target must
// not be zero, as the overshoot is a share of it.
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

// Shows the same median twice in different units: 30,000 us at N = 1,000 is 15.00 us per entry,
// divided by the 2,000 entries of both lists, and 30.0 ms of waiting. The ratio comes from the
// paired repeats, so it can differ from the quotient of the two columns before it. Zero passes
// print as "more".
void PrintCases(const std::vector<CaseFigures>& cases) {
    std::printf(
        "The command (OnCommand of Lumvane.dll) against the floor: both recent lists hold N entries\n"
        "each (2N per run), naming real files and folders; dead entries spread evenly. Microseconds\n"
        "per entry, medians of the runs shown, both lists stored afresh before every run; the ratio\n"
        "is the median of each repeat's command time over its floor time, timed back to back.\n\n");
    std::printf(
        "       N  dead  runs   command us/entry   floor us/entry   ratio   wait ms: median  longest"
        "  passes\n");
    for (const CaseFigures& c : cases) {
        std::printf("  %6s  %3d%%  %4d   %16.2f   %14.2f   %4.2fx   %15.1f  %7.1f  %6s\n",
                    Grouped(c.count).c_str(), c.deadPercent, c.runs, c.CommandPerEntry(), c.FloorPerEntry(),
                    c.ratio, c.commandMicros / 1000, c.longestCommandMicros / 1000,
                    c.passesToClean ? std::to_string(c.passesToClean).c_str() : "more");
    }
    std::printf(
        "\n  wait: the editor's, from its call to the command's return; passes: the command's, one after\n"
        "  another, until only the survivors are left (%d at most).\n",
        kMaxPasses);
}

// Returns a pointer into the caller's vector, good until that vector changes, or null when no case
// matches. The callers here use the result unchecked, so the sizes they ask for, 1,000 and 10,000,
// have to stay in kSizes, from which the measuring part builds the cases.
const CaseFigures* FindCase(const std::vector<CaseFigures>& cases, int count, int deadPercent) {
    for (const CaseFigures& c : cases) {
        if (c.count == count && c.deadPercent == deadPercent) return &c;
    }
    return nullptr;
}

// Divides the medians of whole runs, not of single entries, which is why linear cost shows as 10.
// With the command going from 20,000 to 220,000 us and the floor from 10,000 to 100,000 us, the
// row reads 11.00, 10.00 and 1.10.
void PrintGrowth(const std::vector<CaseFigures>& cases) {
    std::printf(
        "\nGrowth: time at 10,000 entries over time at 1,000 (linear is 10). The floor's growth is the\n"
        "platform's; the command's over the floor's is what the command adds.\n\n");
    std::printf("  dead   command   floor   command over floor\n");
    // The cases are measured for these same percentages, so both lookups find their case.
    for (const int dead : kDeadPercents) {
        const CaseFigures* small = FindCase(cases, 1000, dead);
        const CaseFigures* large = FindCase(cases, 10000, dead);
        const double command = large->commandMicros / small->commandMicros;
        const double floor = large->floorMicros / small->floorMicros;
        std::printf("  %3d%%   %7.2f   %5.2f   %18.2f\n", dead, command, floor, command / floor);
    }
}

// The byte counts are there for comparison and no target is set on them; the ratio at the end is
// the quotient PrintTargets later holds against kLoadTarget.
void PrintLoad(const LoadFigures& load) {
    std::string imports;
    // An empty result so far means this is the first name, which gets no comma in front.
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

// Turns the raw tallies into averages per entry for the pairs measured at kProfiledSize. The pairs
// of other sizes still count, through CallsVerdict and PrintPassCalls.
void PrintProfiles(const std::vector<ProfilePair>& profiles) {
    // Both lists hold kProfiledSize entries, hence the factor 2; as a double it also keeps the
    // divisions below from dropping their fractions.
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
    // Prints one row, for the command or the floor alike. Probes and reads have a column apart for
    // their calls but share one for their time, so the two times are added.
    const auto print = [&](const char* who, int dead, const CallProfile& p) {
        // 2,000 calls of a kind over the 2,000 entries print as 1.00.
        const auto calls = [&](PlatformCall call) { return static_cast<double>(p[call].calls) / entries; };
        const auto micros = [&](PlatformCall call) {
            return Stopwatch::TicksToMicroseconds(p[call].ticks) / entries;
        };
        // The two sums cover different sets: the call total takes the five kinds of kEntryCalls,
        // the ticks take every kind tallied. Time in key opens, closes, drive-type questions and
        // notifications is therefore not part of "other", although those calls have no column
        // here.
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
        // The lambda divides by the entries of kProfiledSize, so a pair of another size would
        // print wrong averages.
        if (command.count != kProfiledSize) continue;
        print("command", command.deadPercent, command);
        print("floor", floor.deadPercent, floor);
    }
    // Taken from the first pair, not from the rows above: RunBenchmark fills the list in the order
    // of kSizes and kDeadPercents, so this is the run at 16 entries with none dead. The list must
    // not be empty.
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

// Where one pass was not enough: each pass's calls by kind against the
// floor's one run, so that what the later passes cost beyond reading again
// shows where it goes.
void PrintPassCalls(const std::vector<ProfilePair>& profiles) {
    // Holds the heading back until the first row is certain, so nothing at all is printed when one
    // pass cleaned the lists in every case.
    bool any = false;
    for (const ProfilePair& pair : profiles) {
        // Named apart, not bound: a lambda below refers to the command's.
        const CallProfile& command = pair.first;
        const CallProfile& floor = pair.second;
        // ProfileRun clears passCalls when a single pass was enough, so an empty vector marks a
        // case with nothing to show here.
        if (command.passCalls.empty()) continue;
        if (!any) {
            std::printf(
                "\nCalls of each pass where one pass did not clean the lists (both lists), against the\n"
                "floor's one run; a query a pass makes after its return falls to the next pass's count.\n\n");
            std::printf(
                "       N  dead              reads   attrs  writes  deletes  drive  notify   total\n");
            any = true;
        }
        // Takes a plain pointer to kPlatformCallKinds counts, indexed by the value of
        // PlatformCall, so that the std::array of a pass and the plain array built for the floor
        // both fit.
        const auto print = [&](const std::string& who, const long long* calls) {
            // Probes and reads are both value queries and share the "reads" column.
            const long long reads = calls[static_cast<int>(PlatformCall::ValueProbe)] +
                                    calls[static_cast<int>(PlatformCall::ValueRead)];
            // Adds the kinds that have a column in this table, so the total equals the sum of its
            // row. Key opens and closes stay out, as they do in CallsVerdict.
            long long total = 0;
            for (const PlatformCall call :
                 {PlatformCall::ValueProbe, PlatformCall::ValueRead, PlatformCall::AttributeQuery,
                  PlatformCall::ValueWrite, PlatformCall::ValueDelete, PlatformCall::DriveType,
                  PlatformCall::ChangeNotify})
                total += calls[static_cast<int>(call)];
            std::printf("  %6s  %3d%%  %-9s %7lld %7lld %7lld %8lld %6lld %7lld %7lld\n",
                        Grouped(command.count).c_str(), command.deadPercent, who.c_str(), reads,
                        calls[static_cast<int>(PlatformCall::AttributeQuery)],
                        calls[static_cast<int>(PlatformCall::ValueWrite)],
                        calls[static_cast<int>(PlatformCall::ValueDelete)],
                        calls[static_cast<int>(PlatformCall::DriveType)],
                        calls[static_cast<int>(PlatformCall::ChangeNotify)], total);
        };
        // Passes are stored from index 0 and named from 1.
        for (std::size_t pass = 0; pass < command.passCalls.size(); ++pass)
            print("pass " + std::to_string(pass + 1), command.passCalls[pass].data());
        // The floor's tallies hold ticks beside the calls, so the counts are copied into a flat
        // array that the lambda can index.
        long long floorCalls[kPlatformCallKinds];
        for (int kind = 0; kind < kPlatformCallKinds; ++kind) floorCalls[kind] = floor.tallies[kind].calls;
        print("floor", floorCalls);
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
    // Runs parallel to the kinds compared above: a kind added, removed or moved there needs the
    // same change here, or a difference is reported under the wrong name.
    const char* const names[] = {"probe", "read", "attrs", "write", "delete", "drive type", "notify"};
    std::string differences;
    // Sums over the compared kinds, used for the averages per entry and for the bound over several
    // passes.
    long long commandCalls = 0, floorCalls = 0;
    for (std::size_t i = 0; i < std::size(compared); ++i) {
        const long long command = pair.first[compared[i]].calls;
        const long long floor = pair.second[compared[i]].calls;
        commandCalls += command;
        floorCalls += floor;
        // Differences are gathered by kind, so one read too many and one write too few do not
        // cancel out. A command with 2,010 reads against 2,000 and 3 writes fewer gives "read +10,
        // write -3"; the plus is added by hand, the minus comes from to_string.
        if (command != floor) {
            differences += std::string(differences.empty() ? "" : ", ") + names[i] + " " +
                           (command > floor ? "+" : "") + std::to_string(command - floor);
        }
    }
    const double entries = 2.0 * pair.first.count;
    // A long list of differences is cut to fit. The start of the text survives, and that is what
    // PrintTargets reads the outcome from.
    char text[200];
    // A command that needed more passes has read the lists again, so equality by kind cannot be
    // asked of it and the differences are left aside. Its total is bounded instead: with 60,000
    // floor calls and 20,000 for reading again, 80,000 calls are met and 80,001 are missed.
    if (pair.first.passes > 1) {
        // Over several passes: no more than the floor's calls and the later passes' reading of the lists.
        const long long allowed = floorCalls + pair.first.laterReadingCalls;
        std::snprintf(text, sizeof text, "%s (over %d passes: %lld calls, floor %lld + reading again %lld)",
                      commandCalls <= allowed ? "met" : "MISSED", pair.first.passes, commandCalls, floorCalls,
                      pair.first.laterReadingCalls);
    } else if (differences.empty()) {
        std::snprintf(text, sizeof text, "met (%.3f per entry, the floor's)",
                      static_cast<double>(commandCalls) / entries);
    } else {
        std::snprintf(text, sizeof text, "MISSED (%.3f per entry, floor %.3f; %s)",
                      static_cast<double>(commandCalls) / entries, static_cast<double>(floorCalls) / entries,
                      differences.c_str());
    }
    return text;
}

// The local lists are the baseline; the silent servers put 4 x 5 = 20 more entries in front of
// either list. The "more" line is the difference of the two medians, the figure PrintTargets holds
// against kSilentTargetMs.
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

// Mixes two kinds of figures: medians for the distinct places, the single server and the sleeping
// drive, and the worst of the runs or passes wherever a line says "longest". The scenario's
// numbers are printed from the constants, so these lines follow a change there.
void PrintSlowPlaces(const SlowPlaceFigures& figures) {
    std::printf(
        "\nPlaces unlike the local disks (simulated, as Windows answers). Milliseconds per run, median of "
        "%d:\n\n",
        kPlaceRuns);
    std::printf("  %s entries, each on its own server, all \"not found\" at once %9.1f ms\n",
                Grouped(kDistinctPlaces).c_str(), figures.distinctMillis);
    std::printf("  %s entries on one server, all \"not found\" at once          %9.1f ms\n",
                Grouped(kDistinctPlaces).c_str(), figures.onePlaceMillis);
    std::printf("  %s entries, each on its own server, none answering, longest  %9.1f ms\n",
                Grouped(kDistinctPlaces).c_str(), figures.muteLongestMillis);
    // Wait, threads and address space are maximums taken separately, so they need not come from
    // the same run.
    std::printf("    threads left asking at its return %d, address space held %.1f MB\n", figures.muteThreads,
                figures.muteGrownMegabytes);
    std::printf("  a share answering after %d ms, %d entries (%d dead, spread), passes apart:\n",
                kSlowShareAnswerMs, kSlowShareEntries, kSlowShareDead);
    // Zero passes print as a bare 0 here, meaning the share was not clean within kMaxPasses;
    // PassesVerdict later counts that as missed.
    std::printf("    judged in the first pass %d, passes to judge all %d, longest wait %.1f ms\n",
                figures.judgedFirstPass, figures.passesToJudgeAll, figures.slowShareLongestMillis);
    std::printf("  a share answering after %d ms, %d entries (%d dead, at the end), passes apart:\n",
                kSlowerShareAnswerMs, kSlowerShareEntries, kSlowerShareDead);
    std::printf("    passes to judge all %d, longest wait %.1f ms\n", figures.slowerShare.passes,
                figures.slowerShare.longestWaitMillis);
    // Entry i of slowDisks belongs to entry i of kSlowDisks. The figures array has a fixed length
    // of 2, so a further disk case needs that array and the measuring loop extended too.
    for (std::size_t disk = 0; disk < std::size(kSlowDisks); ++disk) {
        const SlowDiskCase& c = kSlowDisks[disk];
        std::printf(
            "  a fixed disk answering every query after %d ms, %d entries (every %dth dead), passes apart:\n",
            c.queryMs, c.entries, c.deadEvery);
        std::printf("    passes to judge all %d, longest wait %.1f ms\n", figures.slowDisks[disk].passes,
                    figures.slowDisks[disk].longestWaitMillis);
    }
    std::printf("  the lists of %s entries each (50%% dead) alone                 %9.1f ms\n",
                Grouped(kProfiledSize).c_str(), figures.asleepLocalMillis);
    // The division is on integers: 5000 ms prints as 5 s, and a part of a second would be dropped.
    std::printf("  with %d entries each on a fixed drive asleep for %d s in front %9.1f ms\n",
                kEntriesOnAsleepDrive, kAsleepMs / 1000, figures.asleepMillis);
}

// Makes the same comparison as Verdict, so the counter and the printed word cannot disagree. The
// string returned is a temporary that lives to the end of the calling statement, so its c_str()
// may be passed to printf there but not kept.
std::string AtMost(TargetTally& tally, double value, double target) {
    return tally.Count(value <= target, Verdict(value, target));
}

// Zero stands for "not clean within kMaxPasses", so it has to be ruled out before the comparison,
// which it would otherwise pass. With a target of 2, two passes give "2: met (at most 2)" and zero
// gives "0: MISSED (at most 2)".
std::string PassesVerdict(TargetTally& tally, int passes, int target) {
    const bool met = passes > 0 && passes <= target;
    return tally.Count(met, std::to_string(passes) + ": " + (met ? "met" : "MISSED") + " (at most " +
                                std::to_string(target) + ")");
}

// Adds to the tally PrintTargets has already filled. Unlike PrintSlowPlaces, the labels spell out
// "150 ms", "1.5 s" and "5 s" as text, so they must be edited along with the constants for those
// times.
void PrintPlaceTargets(const SlowPlaceFigures& places, TargetTally& tally) {
    std::printf("  %s distinct places at once, in ms:        %s\n", Grouped(kDistinctPlaces).c_str(),
                AtMost(tally, places.distinctMillis, kDistinctPlacesTargetMs).c_str());
    // Compares the two medians over equally many entries, so what is judged is the cost of many
    // places against one: 900 ms against 600 ms is 1.50 and meets the target of 2.
    std::printf(
        "  %s distinct places / one place:           %s\n", Grouped(kDistinctPlaces).c_str(),
        AtMost(tally, places.distinctMillis / places.onePlaceMillis, kDistinctPlacesRatioTarget).c_str());
    std::printf("  %s servers never answering, wait in ms:   %s\n", Grouped(kDistinctPlaces).c_str(),
                AtMost(tally, places.muteLongestMillis, kWaitTargetMs).c_str());
    std::printf("  %s servers never answering, threads:      %s\n", Grouped(kDistinctPlaces).c_str(),
                AtMost(tally, places.muteThreads, kMuteThreadsTarget).c_str());
    std::printf("  %s servers never answering, MB held:      %s\n", Grouped(kDistinctPlaces).c_str(),
                AtMost(tally, places.muteGrownMegabytes, kMuteGrownTargetMegabytes).c_str());
    // The one lower bound among the targets, so AtMost and Verdict do not fit: 30 entries judged
    // in the first pass meet it, 29 miss it.
    const bool firstPassMet = places.judgedFirstPass >= kSlowShareFirstPassTarget;
    std::printf("  150 ms share, judged in the first pass:    %d: %s (at least %d)\n", places.judgedFirstPass,
                tally.Count(firstPassMet, firstPassMet ? "met" : "MISSED").c_str(),
                kSlowShareFirstPassTarget);
    std::printf("  150 ms share, passes to judge all:         %s\n",
                PassesVerdict(tally, places.passesToJudgeAll, kSlowSharePassesTarget).c_str());
    std::printf("  150 ms share, longest wait in ms:          %s\n",
                AtMost(tally, places.slowShareLongestMillis, kWaitTargetMs).c_str());
    std::printf("  1.5 s share, passes to judge all:          %s\n",
                PassesVerdict(tally, places.slowerShare.passes, kSlowerSharePassesTarget).c_str());
    std::printf("  1.5 s share, longest wait in ms:           %s\n",
                AtMost(tally, places.slowerShare.longestWaitMillis, kWaitTargetMs).c_str());
    // The passes allowed come from the disk's own case, 5 for the first and 4 for the second,
    // while the wait is held to the common bound.
    for (std::size_t disk = 0; disk < std::size(kSlowDisks); ++disk) {
        const SlowDiskCase& c = kSlowDisks[disk];
        std::printf("  disk at %4d ms a query, passes to clean:   %s\n", c.queryMs,
                    PassesVerdict(tally, places.slowDisks[disk].passes, c.passesTarget).c_str());
        std::printf("  disk at %4d ms a query, longest wait, ms:  %s\n", c.queryMs,
                    AtMost(tally, places.slowDisks[disk].longestWaitMillis, kWaitTargetMs).c_str());
    }
    // What the drive adds and the whole wait are separate targets. With 400 ms for the local lists
    // and 2,300 ms with the drive, the 1,900 ms added meet 2,200 while the wait itself misses it.
    std::printf("  a fixed drive asleep 5 s adds, in ms:       %s\n",
                AtMost(tally, places.asleepMillis - places.asleepLocalMillis, kAsleepTargetMs).c_str());
    std::printf("  with the drive asleep, the wait in ms:      %s\n",
                AtMost(tally, places.asleepMillis, kWaitTargetMs).c_str());
}

// Judges the figures the tables above only show, adding every outcome to the caller's tally. It
// needs the cases at 1,000 and 10,000 entries for every percentage of kDeadPercents.
void PrintTargets(const std::vector<CaseFigures>& cases, const std::vector<ProfilePair>& profiles,
                  const LoadFigures& load, const SilentFigures& silent, TargetTally& tally) {
    std::printf("\nTargets\n\n");
    for (const ProfilePair& pair : profiles) {
        // CallsVerdict returns nothing but text, and the outcome is read back from its start:
        // rfind with position 0 matches "met" at the very beginning or not at all. Its wording is
        // thus part of the logic, and a met verdict must keep beginning with that word.
        const std::string verdict = CallsVerdict(pair);
        std::printf("  calls = the floor's at %6s entries, %3d%% dead: %s\n",
                    Grouped(pair.first.count).c_str(), pair.first.deadPercent,
                    tally.Count(verdict.rfind("met", 0) == 0, verdict).c_str());
    }
    // The smallest size, 16, is left out of the ratio and growth targets; its calls, longest wait
    // and passes are still judged.
    for (const int count : {1000, 10000}) {
        for (const int dead : kDeadPercents) {
            const CaseFigures* c = FindCase(cases, count, dead);
            std::printf("  command / floor at %6s entries, %3d%% dead: %s\n", Grouped(count).c_str(), dead,
                        AtMost(tally, c->ratio, kCommandTarget).c_str());
        }
    }
    // The target applies to the command's growth. The floor's is printed beside it for comparison
    // and is not counted.
    for (const int dead : kDeadPercents) {
        const CaseFigures* small = FindCase(cases, 1000, dead);
        const CaseFigures* large = FindCase(cases, 10000, dead);
        std::printf("  command growth 10,000 / 1,000,   %3d%% dead: %s, floor %.2f\n", dead,
                    AtMost(tally, large->commandMicros / small->commandMicros, kGrowthTarget).c_str(),
                    large->floorMicros / small->floorMicros);
    }
    // Judges the longest of the timed runs, not the median, so a single slow run is enough to
    // miss.
    for (const CaseFigures& c : cases) {
        std::printf("  longest wait at %6s entries, %3d%% dead, ms: %s\n", Grouped(c.count).c_str(),
                    c.deadPercent, AtMost(tally, c.longestCommandMicros / 1000, kWaitTargetMs).c_str());
    }
    // The target follows the floor's median: 1,500,000 us is 1,500 ms and allows one pass,
    // 2,500,000 us is 2,500 ms, above the 2,200 of kWaitTargetMs, and allows two.
    for (const CaseFigures& c : cases) {
        // Where the floor itself fits within the bound, one pass cleans; beyond it, two.
        const int target = c.floorMicros / 1000 <= kWaitTargetMs ? 1 : 2;
        std::printf("  passes to clean at %6s entries, %3d%% dead: %s\n", Grouped(c.count).c_str(),
                    c.deadPercent, PassesVerdict(tally, c.passesToClean, target).c_str());
    }
    std::printf("  load + unload / empty module:              %s\n",
                AtMost(tally, load.moduleMicros / load.emptyMicros, kLoadTarget).c_str());
    // The added time and the whole wait are judged apart, as for the sleeping drive in
    // PrintPlaceTargets.
    std::printf("  %d silent servers add, in ms:               %s\n", kSilentPlaces,
                AtMost(tally, silent.silentMillis - silent.localMillis, kSilentTargetMs).c_str());
    std::printf("  with %d silent servers, the wait in ms:     %s\n", kSilentPlaces,
                AtMost(tally, silent.silentMillis, kWaitTargetMs).c_str());
}

}  // namespace

// Prints the tables first and the targets after them, so a missed target can be looked up above.
// The profiles must not be empty, and the cases must include the sizes FindCase is asked for.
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
    PrintPassCalls(results.profiles);
    PrintSilentServers(results.silent);
    PrintSlowPlaces(results.places);
    // One tally passes through both target printers, so the verdict has to come after the two
    // calls.
    TargetTally tally;
    PrintTargets(results.cases, results.profiles, results.load, results.silent, tally);
    PrintPlaceTargets(results.places, tally);
    // The outcome is only printed: nothing is returned, so missed targets do not change the
    // program's exit code.
    if (tally.missed == 0) {
        std::printf("\nVerdict: all %d targets met.\n", tally.met);
    } else {
        std::printf("\nVerdict: %d of %d targets MISSED (see above).\n", tally.missed,
                    tally.met + tally.missed);
    }
}

}  // namespace bench
