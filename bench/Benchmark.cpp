// Measures the plug-in's cleaning command as the editor runs it (OnCommand of
// Lumvane.dll) against the floor of the platform work its result needs, and
// the module's load cost against an empty DLL. Prints figures; speed never
// makes it fail. It fails only when it cannot measure, or when the command or
// the floor leaves a list other than the expected survivors.
#include "CountedCalls.h"
#include "Exports.h"
#include "FloorCleaner.h"
#include "GeneratedPaths.h"
#include "ImportTable.h"
#include "LoadedModule.h"
#include "GeneratedLists.h"
#include "RedirectedCurrentUser.h"
#include "Stopwatch.h"
#include "TempFolder.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <cwchar>

namespace bench {

namespace {

constexpr int kSizes[] = {16, 1000, 10000};
constexpr int kDeadPercents[] = {0, 50, 100};
constexpr int kProfiledSize = 1000;
constexpr int kLoadRounds = 200;

constexpr int kSilentPlaces = 4;
constexpr int kEntriesPerSilentPlace = 5;
constexpr int kSilentRuns = 3;

constexpr double kCommandTarget = 1.2;
constexpr double kSilentTargetMs = 2200;
constexpr double kGrowthTarget = 11;
constexpr double kLoadTarget = 1.2;

// Repeats per size: enough for a steady median, few enough at 10,000 entries
// to keep the whole run within about two minutes under Wine. The smallest
// size has the most: its repeats set the rounds the others spread over.
int RunsFor(int count) {
    return count <= 16 ? 31 : count <= 1000 ? 11 : 3;
}

// ---- Module load and unload ----

struct LoadFigures {
    double moduleMicros;
    double emptyMicros;
    long long moduleBytes;
    long long emptyBytes;
    std::vector<std::string> heldImports;
};

// The editor has the system DLLs the plug-in imports loaded long before it
// loads the plug-in; holding them here keeps their own load out of the figure.
void HoldImports(const std::string& path, std::vector<std::unique_ptr<LoadedModule>>& held,
                 std::vector<std::string>& names) {
    const LoadedModule module(path);
    for (const std::string& name : testing::ImportedModuleNames(module.Handle())) {
        held.push_back(std::make_unique<LoadedModule>(name));
        const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& other) {
            return lstrcmpiA(other.c_str(), name.c_str()) == 0;
        });
        if (!known) names.push_back(name);
    }
}

double TimeLoadAndUnload(const std::string& path) {
    const Stopwatch stopwatch;
    const HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        throw std::runtime_error("loading " + path + " failed with error " + std::to_string(GetLastError()));
    }
    FreeLibrary(module);
    return stopwatch.ElapsedMicroseconds();
}

void RequireUnloaded(const std::string& path) {
    if (GetModuleHandleA(path.c_str())) {
        throw std::runtime_error(path + " stays loaded after FreeLibrary, so its load cannot be timed");
    }
}

LoadFigures MeasureLoad(const std::string& modulePath, const std::string& emptyPath,
                        std::vector<std::unique_ptr<LoadedModule>>& held) {
    LoadFigures figures{};
    HoldImports(modulePath, held, figures.heldImports);
    HoldImports(emptyPath, held, figures.heldImports);
    TimeLoadAndUnload(modulePath);
    TimeLoadAndUnload(emptyPath);
    RequireUnloaded(modulePath);
    RequireUnloaded(emptyPath);

    std::vector<double> module, empty;
    for (int round = 0; round < kLoadRounds; ++round) {
        // Alternate which goes first, so drift of the machine falls on both alike.
        if (round % 2) module.push_back(TimeLoadAndUnload(modulePath));
        empty.push_back(TimeLoadAndUnload(emptyPath));
        if (round % 2 == 0) module.push_back(TimeLoadAndUnload(modulePath));
    }
    figures.moduleMicros = Median(module);
    figures.emptyMicros = Median(empty);
    figures.moduleBytes = FileSize(modulePath);
    figures.emptyBytes = FileSize(emptyPath);
    return figures;
}

// ---- The command against the floor ----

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

class Bench {
public:
    Bench(OnCommandFunction command, const testing::RedirectedCurrentUser& scratch)
        : _command(command), _scratch(scratch) {}

    // One timed run on freshly stored lists; `check` compares the result with
    // the survivors (outside the timing).
    double TimedRun(const RecentLists& lists, bool ofCommand, bool check) const {
        Prepare(lists);
        const Stopwatch stopwatch;
        Run(ofCommand);
        const double micros = stopwatch.ElapsedMicroseconds();
        if (check) Check(lists, ofCommand);
        return micros;
    }

    void Prepare(const RecentLists& lists) const {
        _scratch.Redirect();
        StoreLists(_scratch.Key(), lists);
    }

    void Run(bool ofCommand) const {
        if (ofCommand) {
            _command(nullptr);  // the command ignores the window
        } else {
            FloorCleanLists();
        }
    }

    void Check(const RecentLists& lists, bool ofCommand) const {
        const std::string difference = DifferenceFromSurvivors(_scratch.Key(), lists);
        if (!difference.empty()) {
            throw std::runtime_error(std::string(ofCommand ? "the command" : "the floor") + " at " +
                                     std::to_string(lists.count) + " entries, " +
                                     std::to_string(lists.deadPercent) + "% dead, left " + difference);
        }
    }

private:
    OnCommandFunction _command;
    const testing::RedirectedCurrentUser& _scratch;
};

// The samples of one case. Each repeat times the command and the floor back to
// back, in alternating order, so the ratio of the pair is not swayed by the
// machine's load drifting between repeats.
class CaseSamples {
public:
    CaseSamples(const GeneratedPaths& paths, int count, int deadPercent, int runs)
        : _lists(paths, count, deadPercent), _runs(runs) {}

    int Runs() const noexcept { return _runs; }

    void MeasureOnce(const Bench& bench) {
        const bool first = _command.empty();
        const bool commandFirst = _command.size() % 2 == 0;
        for (const bool ofCommand : {commandFirst, !commandFirst}) {
            (ofCommand ? _command : _floor).push_back(bench.TimedRun(_lists, ofCommand, first));
        }
        _ratios.push_back(_command.back() / _floor.back());
    }

    CaseFigures Figures() const {
        return {_lists.count, _lists.deadPercent, _runs, Median(_command), Median(_floor), Median(_ratios)};
    }

private:
    RecentLists _lists;
    int _runs;
    std::vector<double> _command, _floor, _ratios;
};

// Repeat `round` of `rounds` includes a case of `runs` repeats when its share
// of the rounds steps up there: the case's repeats spread evenly over the
// whole measurement, so every size sees the same drift of the machine's load.
bool TakesPart(int round, int runs, int rounds) {
    return (round + 1) * runs / rounds != round * runs / rounds;
}

std::vector<CaseFigures> MeasureCases(const Bench& bench, const GeneratedPaths& paths) {
    std::vector<CaseSamples> cases;
    for (const int count : kSizes) {
        for (const int dead : kDeadPercents) cases.emplace_back(paths, count, dead, RunsFor(count));
    }
    const int rounds = RunsFor(kSizes[0]);
    for (int round = 0; round < rounds; ++round) {
        for (CaseSamples& samples : cases) {
            if (TakesPart(round, samples.Runs(), rounds)) samples.MeasureOnce(bench);
        }
    }
    std::vector<CaseFigures> figures;
    figures.reserve(cases.size());
    for (const CaseSamples& samples : cases) figures.push_back(samples.Figures());
    return figures;
}

// ---- Where the time goes ----

struct CallProfile {
    int count = 0;
    int deadPercent = 0;
    CallTally tallies[kPlatformCallKinds];
    double runMicros = 0;
    std::vector<std::string> notImported;

    const CallTally& operator[](PlatformCall call) const { return tallies[static_cast<int>(call)]; }
};

CallProfile ProfileRun(const Bench& bench, const RecentLists& lists, bool ofCommand, HMODULE counted) {
    bench.Prepare(lists);
    CallProfile profile;
    profile.count = lists.count;
    profile.deadPercent = lists.deadPercent;
    {
        const CountedCalls calls(counted);
        const Stopwatch stopwatch;
        bench.Run(ofCommand);
        profile.runMicros = stopwatch.ElapsedMicroseconds();
        for (int kind = 0; kind < kPlatformCallKinds; ++kind) {
            profile.tallies[kind] = calls.Tally(static_cast<PlatformCall>(kind));
        }
        profile.notImported = calls.NotImported();
    }
    bench.Check(lists, ofCommand);
    return profile;
}

// ---- Servers that never answer ----

// What the module's attribute query meets on the silent servers: no answer
// until released, then "bad network path". Under Wine no query blocks, so the
// silence is simulated through the module's import, as Windows gives it.
struct SilentServers {
    HANDLE released = nullptr;  // manual-reset
    decltype(&GetFileAttributesW) real = nullptr;
} g_silent;

DWORD WINAPI SilentAttributes(LPCWSTR path) {
    if (std::wcsncmp(path, L"\\\\silent", 8) != 0) return g_silent.real(path);
    WaitForSingleObject(g_silent.released, INFINITE);
    SetLastError(ERROR_BAD_NETPATH);
    return INVALID_FILE_ATTRIBUTES;
}

int ThreadCount() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateToolhelp32Snapshot failed");
    int count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    }
    CloseHandle(snapshot);
    return count;
}

struct SilentFigures {
    double localMillis;   // median of the local lists alone
    double silentMillis;  // median of the same lists with the silent servers' entries
};

/// The local lists with entries on `kSilentPlaces` servers that never answer
/// in front of them: the command keeps those and judges the rest.
RecentLists WithSilentServers(RecentLists lists) {
    for (GeneratedList* list : {&lists.files, &lists.folders}) {
        std::vector<std::string> silent;
        for (int place = 1; place <= kSilentPlaces; ++place) {
            for (int entry = 1; entry <= kEntriesPerSilentPlace; ++entry) {
                silent.push_back("\\\\silent" + std::to_string(place) + "\\share\\entry" +
                                 std::to_string(entry));
            }
        }
        list->entries.insert(list->entries.begin(), silent.begin(), silent.end());
        list->survivors.insert(list->survivors.begin(), silent.begin(), silent.end());
    }
    return lists;
}

/// Each run lets the silent servers answer afterwards and waits until the
/// module's threads for them have ended, so the next run asks them afresh.
SilentFigures MeasureSilentServers(const Bench& bench, const GeneratedPaths& paths, HMODULE module) {
    const RecentLists local(paths, kProfiledSize, 50);
    const RecentLists silent = WithSilentServers(local);
    void** slot = testing::FindImportSlot(module, nullptr, "GetFileAttributesW");
    if (!slot) throw std::runtime_error("the module does not import GetFileAttributesW");
    g_silent.real = reinterpret_cast<decltype(&GetFileAttributesW)>(*slot);
    g_silent.released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_silent.released || !testing::WriteImportSlot(slot, reinterpret_cast<void*>(&SilentAttributes))) {
        throw std::runtime_error("cannot make the servers silent: error " + std::to_string(GetLastError()));
    }
    const int threadsBefore = ThreadCount();
    std::vector<double> localMillis, silentMillis;
    for (int run = 0; run < kSilentRuns; ++run) {
        localMillis.push_back(bench.TimedRun(local, true, true) / 1000);
        ResetEvent(g_silent.released);
        silentMillis.push_back(bench.TimedRun(silent, true, true) / 1000);
        SetEvent(g_silent.released);
        for (int waited = 0; ThreadCount() > threadsBefore; waited += 10) {
            if (waited > 10000) throw std::runtime_error("the module's threads did not end once answered");
            Sleep(10);
        }
    }
    testing::WriteImportSlot(slot, reinterpret_cast<void*>(g_silent.real));
    CloseHandle(g_silent.released);
    return {Median(localMillis), Median(silentMillis)};
}

// ---- Report ----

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

using ProfilePair = std::pair<CallProfile, CallProfile>;  // the command's, the floor's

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
        "\n  Per run besides: key opens, closes and drive-type questions, the command %lld, %lld and\n"
        "  %lld, the floor %lld, %lld and %lld.\n",
        command[PlatformCall::KeyOpen].calls, command[PlatformCall::KeyClose].calls,
        command[PlatformCall::DriveType].calls, floor[PlatformCall::KeyOpen].calls,
        floor[PlatformCall::KeyClose].calls, floor[PlatformCall::DriveType].calls);
    for (const std::string& name : command.notImported) {
        std::printf("  The module does not import %s, so it never calls it.\n", name.c_str());
    }
}

// "met (...)" when the command made exactly the floor's calls of every kind,
// else the kinds it made more or fewer of.
std::string CallsVerdict(const ProfilePair& pair) {
    // The entry calls, and the drive-type question each drive costs a run.
    const PlatformCall compared[] = {PlatformCall::ValueProbe,     PlatformCall::ValueRead,
                                     PlatformCall::AttributeQuery, PlatformCall::ValueWrite,
                                     PlatformCall::ValueDelete,    PlatformCall::DriveType};
    const char* const names[] = {"probe", "read", "attrs", "write", "delete", "drive type"};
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

// `modulePath` names the module to measure; by default the build's own,
// beside this program.
int RunBenchmark(std::string modulePath) {
    const std::string folder = testing::ProgramFolder();
    const bool ownBuild = modulePath.empty();
    if (ownBuild) modulePath = folder + "\\Lumvane.dll";
    const std::string emptyPath = folder + "\\EmptyModule.dll";

    std::vector<std::unique_ptr<LoadedModule>> heldImports;
    const LoadFigures load = MeasureLoad(modulePath, emptyPath, heldImports);

    const LoadedModule module(modulePath);
    // Through void(*)(), which converts to and from any function pointer type.
    const auto command =
        reinterpret_cast<OnCommandFunction>(reinterpret_cast<void (*)()>(module.Export("OnCommand")));

    const testing::RedirectedCurrentUser scratch;
    const GeneratedPaths paths(kSizes[std::size(kSizes) - 1]);
    const Bench bench(command, scratch);

    // A first run of each, untimed, so no case pays for first-use costs.
    const RecentLists warmUp(paths, 16, 50);
    bench.TimedRun(warmUp, true, true);
    bench.TimedRun(warmUp, false, true);

    const std::vector<CaseFigures> cases = MeasureCases(bench, paths);
    std::vector<ProfilePair> profiles;
    for (const int count : kSizes) {
        for (const int dead : kDeadPercents) {
            const RecentLists lists(paths, count, dead);
            profiles.emplace_back(ProfileRun(bench, lists, true, module.Handle()),
                                  ProfileRun(bench, lists, false, GetModuleHandleA(nullptr)));
        }
    }

    const SilentFigures silent = MeasureSilentServers(bench, paths, module.Handle());

    std::printf(
        "Lumvane benchmark\n\n"
        "Under Wine every registry call is a round trip to the Wine server, so the times below are\n"
        "Wine's; what carries over to Windows are the ratios (command to floor, module to empty\n"
        "module) and, exactly, the platform calls per entry.\n\n");
    if (!ownBuild) std::printf("Module measured: %s\n\n", modulePath.c_str());
    PrintCases(cases);
    PrintGrowth(cases);
    PrintLoad(load);
    PrintProfiles(profiles);
    PrintSilentServers(silent);
    PrintTargets(cases, profiles, load, silent);
    return 0;
}

}  // namespace

}  // namespace bench

// Usage: lumvane_bench [MODULE]   (MODULE: another build of Lumvane.dll to measure)
int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: lumvane_bench [MODULE]\n");
        return 2;
    }
    try {
        return bench::RunBenchmark(argc == 2 ? argv[1] : "");
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "lumvane_bench: %s\n", error.what());
        return 1;
    }
}
