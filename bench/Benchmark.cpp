// Measures the plug-in's cleaning command as the editor runs it (OnCommand of
// Lumvane.dll) against the floor of the platform work its result needs, and
// the module's load cost against an empty DLL; BenchReport prints the figures
// and holds them against their targets. Speed never makes it fail. It fails
// only when it cannot measure, or when the command or the floor leaves a list
// other than the expected survivors.
#include "AddressSpace.h"
#include "BenchReport.h"
#include "CountedCalls.h"
#include "Exports.h"
#include "FloorCleaner.h"
#include "GeneratedLists.h"
#include "GeneratedPaths.h"
#include "ImportTable.h"
#include "LoadedModule.h"
#include "ProcessThreads.h"
#include "RedirectedCurrentUser.h"
#include "Stopwatch.h"
#include "TempFolder.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace bench {

namespace {

// Repeats per size: enough for a steady median, few enough at 10,000 entries
// to keep the whole run within about two minutes under Wine. The smallest
// size has the most: its repeats set the rounds the others spread over.
int RunsFor(int count) {
    return count <= 16 ? 31 : count <= 1000 ? 11 : 3;
}

// ---- Module load and unload ----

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

    HKEY Root() const { return _scratch.Key(); }

    // The command stops at its deadline: a pass that judged only part of the
    // lists may leave dead entries, never drop a live one (the passes it takes
    // to clean are counted apart).
    void Check(const RecentLists& lists, bool ofCommand) const {
        const std::string difference = ofCommand ? DifferenceFromPartialPass(_scratch.Key(), lists)
                                                 : DifferenceFromSurvivors(_scratch.Key(), lists);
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

    /// Passes of the command, one after another, until the lists hold just
    /// the survivors; 0 when kMaxPasses are not enough.
    void MeasurePasses(const Bench& bench) {
        bench.Prepare(_lists);
        for (int pass = 1; pass <= kMaxPasses && _passes == 0; ++pass) {
            bench.Run(true);
            if (DifferenceFromSurvivors(bench.Root(), _lists).empty()) _passes = pass;
        }
    }

    CaseFigures Figures() const {
        return {_lists.count,    _lists.deadPercent, _runs,  Median(_command), Median(_floor),
                Median(_ratios), Longest(_command),  _passes};
    }

private:
    RecentLists _lists;
    int _runs;
    std::vector<double> _command, _floor, _ratios;
    int _passes = 0;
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
    for (CaseSamples& samples : cases) samples.MeasurePasses(bench);
    std::vector<CaseFigures> figures;
    figures.reserve(cases.size());
    for (const CaseSamples& samples : cases) figures.push_back(samples.Figures());
    return figures;
}

// ---- Where the time goes ----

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
        // (Checked outside the floor's count: the floor is this program, and so is the check.)
        if (ofCommand) bench.Check(lists, true);
        // Where the first pass could not judge everything in time, the next
        // ones finish: their calls are counted too, and apart from the first
        // pass's, what they spend reading the lists again.
        const auto readingCalls = [&] {
            long long reading = 0;
            for (const PlatformCall call : {PlatformCall::ValueProbe, PlatformCall::ValueRead,
                                            PlatformCall::DriveType, PlatformCall::ChangeNotify})
                reading += calls.Tally(call).calls;
            return reading;
        };
        const long long firstReading = readingCalls();
        std::array<long long, kPlatformCallKinds> before{};
        const auto endPass = [&] {
            std::array<long long, kPlatformCallKinds> pass{};
            for (int kind = 0; kind < kPlatformCallKinds; ++kind) {
                const long long now = calls.Tally(static_cast<PlatformCall>(kind)).calls;
                pass[kind] = now - before[kind];
                before[kind] = now;
            }
            profile.passCalls.push_back(pass);
        };
        endPass();
        for (profile.passes = 1; ofCommand && profile.passes < kMaxPasses &&
                                 !DifferenceFromSurvivors(bench.Root(), lists).empty();
             ++profile.passes) {
            bench.Run(true);
            endPass();
            bench.Check(lists, true);
        }
        profile.laterReadingCalls = readingCalls() - firstReading;
        if (profile.passes == 1) profile.passCalls.clear();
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
    const int threadsBefore = testing::ProcessThreadCount();
    std::vector<double> localMillis, silentMillis;
    for (int run = 0; run < kSilentRuns; ++run) {
        localMillis.push_back(bench.TimedRun(local, true, true) / 1000);
        ResetEvent(g_silent.released);
        silentMillis.push_back(bench.TimedRun(silent, true, true) / 1000);
        SetEvent(g_silent.released);
        for (int waited = 0; testing::ProcessThreadCount() > threadsBefore; waited += 10) {
            if (waited > 10000) throw std::runtime_error("the module's threads did not end once answered");
            Sleep(10);
        }
    }
    testing::WriteImportSlot(slot, reinterpret_cast<void*>(g_silent.real));
    CloseHandle(g_silent.released);
    return {Median(localMillis), Median(silentMillis)};
}

// ---- Places that answer unlike the local disks ----

// What the module's attribute and drive-type queries meet on them, as Windows
// would answer (Wine has no such servers or drives): below \\far every path
// is not there, at once; below \\mute none answers until released, then
// each says "bad network path"; below \\slow\share each query answers after
// 150 ms, below \\slower\share after 1.5 s, names starting with "gone" not
// there and the rest folders; F: is a fixed drive whose first query takes 5 s,
// after which its paths are folders; G: a fixed drive slow on every query,
// its root included, with names as on the shares.
struct SlowPlaces {
    decltype(&GetFileAttributesW) realAttributes = nullptr;
    decltype(&GetDriveTypeW) realDriveType = nullptr;
    HANDLE muteReleased = nullptr;  // manual-reset
    LONG driveAsked = 0;
    LONG answered = 0;  // on \\slow, so far
    DWORD slowDiskMs = 0;
} g_places;

bool Below(LPCWSTR path, const wchar_t* prefix) {
    return std::wcsncmp(path, prefix, std::wcslen(prefix)) == 0;
}

DWORD NotThere() {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
}

DWORD WINAPI SlowPlaceAttributes(LPCWSTR path) {
    if (Below(path, L"\\\\far")) return NotThere();
    if (Below(path, L"\\\\mute")) {
        WaitForSingleObject(g_places.muteReleased, INFINITE);
        SetLastError(ERROR_BAD_NETPATH);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (Below(path, L"\\\\slow\\")) {
        Sleep(kSlowShareAnswerMs);
        InterlockedIncrement(&g_places.answered);
        return std::wcsstr(path, L"\\gone") ? NotThere() : FILE_ATTRIBUTE_DIRECTORY;
    }
    if (Below(path, L"\\\\slower\\") || Below(path, L"G:")) {
        Sleep(Below(path, L"G:") ? g_places.slowDiskMs : kSlowerShareAnswerMs);
        return std::wcsstr(path, L"\\gone") ? NotThere() : FILE_ATTRIBUTE_DIRECTORY;
    }
    if (Below(path, L"F:")) {
        if (InterlockedIncrement(&g_places.driveAsked) == 1) Sleep(kAsleepMs);
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    return g_places.realAttributes(path);
}

UINT WINAPI SlowPlaceDriveType(LPCWSTR root) {
    if (root && (root[0] == L'F' || root[0] == L'f' || root[0] == L'G' || root[0] == L'g'))
        return DRIVE_FIXED;
    return g_places.realDriveType(root);
}

/// Points one import of the module at a stand-in for the object's lifetime.
class ModuleImport {
public:
    ModuleImport(HMODULE module, const char* function, void* replacement)
        : _slot(testing::FindImportSlot(module, nullptr, function)) {
        if (!_slot) throw std::runtime_error(std::string("the module does not import ") + function);
        _original = *_slot;
        if (!testing::WriteImportSlot(_slot, replacement)) {
            throw std::runtime_error(std::string("cannot replace ") + function + ": error " +
                                     std::to_string(GetLastError()));
        }
    }
    ~ModuleImport() { testing::WriteImportSlot(_slot, _original); }
    ModuleImport(const ModuleImport&) = delete;
    ModuleImport& operator=(const ModuleImport&) = delete;
    void* Original() const noexcept { return _original; }

private:
    void** _slot;
    void* _original;
};

void WaitForQueryThreads(int threadsBefore) {
    for (int waited = 0; testing::ProcessThreadCount() > threadsBefore; waited += 10) {
        if (waited > 20000) throw std::runtime_error("the module's query threads did not end");
        Sleep(10);
    }
}

/// A list of `entries` in the file list alone, of which the `survivors` stay.
RecentLists FileListOf(const GeneratedPaths& paths, std::vector<std::string> entries,
                       std::vector<std::string> survivors) {
    RecentLists lists(paths, 0, 0);
    lists.count = static_cast<int>(entries.size());
    lists.files.entries = std::move(entries);
    lists.files.survivors = std::move(survivors);
    return lists;
}

/// `count` entries below `prefix`, every `deadEvery`-th dead (0: the last
/// `dead` ones), in the file list alone.
RecentLists SlowList(const GeneratedPaths& paths, const std::string& prefix, int count, int deadEvery,
                     int dead) {
    std::vector<std::string> entries, live;
    for (int i = 1; i <= count; ++i) {
        const bool isDead = deadEvery ? i % deadEvery == 0 : i > count - dead;
        entries.push_back(prefix + (isDead ? "gone" : "dir") + std::to_string(i));
        if (!isDead) live.push_back(entries.back());
    }
    return FileListOf(paths, entries, live);
}

/// Passes of the command, each once the last one's threads have ended, until
/// the lists hold just the survivors (0: not within kMaxPasses), and the
/// editor's longest wait among them.
PassFigures PassesToClean(const Bench& bench, const RecentLists& lists, int threadsBefore) {
    PassFigures figures{};
    bench.Prepare(lists);
    for (int pass = 1; pass <= kMaxPasses && figures.passes == 0; ++pass) {
        const Stopwatch stopwatch;
        bench.Run(true);
        figures.longestWaitMillis =
            std::max(figures.longestWaitMillis, stopwatch.ElapsedMicroseconds() / 1000);
        bench.Check(lists, true);
        WaitForQueryThreads(threadsBefore);
        if (DifferenceFromSurvivors(bench.Root(), lists).empty()) figures.passes = pass;
    }
    return figures;
}

/// Finding a path's place: as many places as entries against one place.
void MeasurePlaceFinding(const Bench& bench, const GeneratedPaths& paths, int threadsBefore,
                         SlowPlaceFigures& figures) {
    std::vector<std::string> distinct, onePlace;
    for (int i = 1; i <= kDistinctPlaces; ++i) {
        distinct.push_back("\\\\far" + std::to_string(i) + "\\share\\x");
        onePlace.push_back("\\\\far\\share\\x" + std::to_string(i));
    }
    const RecentLists distinctLists = FileListOf(paths, distinct, {});
    const RecentLists onePlaceLists = FileListOf(paths, onePlace, {});
    std::vector<double> distinctMillis, onePlaceMillis;
    for (int run = 0; run < kPlaceRuns; ++run) {
        distinctMillis.push_back(bench.TimedRun(distinctLists, true, true) / 1000);
        WaitForQueryThreads(threadsBefore);
        onePlaceMillis.push_back(bench.TimedRun(onePlaceLists, true, true) / 1000);
        WaitForQueryThreads(threadsBefore);
    }
    figures.distinctMillis = Median(distinctMillis);
    figures.onePlaceMillis = Median(onePlaceMillis);
}

/// The worst list for threads: as many servers as entries, none answering
/// until the run has returned. The editor's wait from its call, and what the
/// stuck queries hold at that moment; the worst of the runs.
void MeasureMuteServers(const Bench& bench, const GeneratedPaths& paths, int threadsBefore,
                        SlowPlaceFigures& figures) {
    std::vector<std::string> mute;
    for (int i = 1; i <= kDistinctPlaces; ++i) mute.push_back("\\\\mute" + std::to_string(i) + "\\share\\x");
    const RecentLists lists = FileListOf(paths, mute, mute);
    g_places.muteReleased = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_places.muteReleased)
        throw std::runtime_error("cannot make the servers mute: error " + std::to_string(GetLastError()));
    for (int run = 0; run < kPlaceRuns; ++run) {
        ResetEvent(g_places.muteReleased);
        bench.Prepare(lists);
        const unsigned long long usedBefore = testing::UsedAddressSpace();
        const Stopwatch stopwatch;
        bench.Run(true);
        const double waitMillis = stopwatch.ElapsedMicroseconds() / 1000;
        const int threads = testing::ProcessThreadCount() - threadsBefore;
        const double grownMegabytes =
            static_cast<double>(testing::UsedAddressSpace() - usedBefore) / (1024.0 * 1024.0);
        SetEvent(g_places.muteReleased);
        bench.Check(lists, true);
        WaitForQueryThreads(threadsBefore);
        figures.muteLongestMillis = std::max(figures.muteLongestMillis, waitMillis);
        figures.muteThreads = std::max(figures.muteThreads, threads);
        figures.muteGrownMegabytes = std::max(figures.muteGrownMegabytes, grownMegabytes);
    }
    CloseHandle(g_places.muteReleased);
}

/// The slow share, passes apart: each starts once the last one's threads have ended.
void MeasureSlowShare(const Bench& bench, const GeneratedPaths& paths, int threadsBefore,
                      SlowPlaceFigures& figures) {
    std::vector<std::string> share, live;
    for (int i = 1, dead = 0; i <= kSlowShareEntries; ++i) {
        const bool isDead = i % (kSlowShareEntries / kSlowShareDead) == 0;
        share.push_back("\\\\slow\\share\\" +
                        (isDead ? "gone" + std::to_string(++dead) : "dir" + std::to_string(i)));
        if (!isDead) live.push_back(share.back());
    }
    bench.Prepare(FileListOf(paths, share, live));
    for (int pass = 1; pass <= kMaxPasses && figures.passesToJudgeAll == 0; ++pass) {
        const LONG before = g_places.answered;
        const Stopwatch stopwatch;
        bench.Run(true);
        figures.slowShareLongestMillis =
            std::max(figures.slowShareLongestMillis, stopwatch.ElapsedMicroseconds() / 1000);
        if (pass == 1) figures.judgedFirstPass = static_cast<int>(g_places.answered - before);
        WaitForQueryThreads(threadsBefore);
        if (DifferenceFromSurvivors(bench.Root(), FileListOf(paths, share, live)).empty())
            figures.passesToJudgeAll = pass;
    }
}

/// The drive asleep: the local lists alone, and with its entries in front.
void MeasureAsleepDrive(const Bench& bench, const GeneratedPaths& paths, int threadsBefore,
                        SlowPlaceFigures& figures) {
    const RecentLists local(paths, kProfiledSize, 50);
    RecentLists asleep = local;
    for (GeneratedList* list : {&asleep.files, &asleep.folders}) {
        for (int entry = kEntriesOnAsleepDrive; entry >= 1; --entry) {
            const std::string path = "F:\\asleep\\entry" + std::to_string(entry);
            list->entries.insert(list->entries.begin(), path);
            list->survivors.insert(list->survivors.begin(), path);
        }
    }
    std::vector<double> localMillis, asleepMillis;
    for (int run = 0; run < kPlaceRuns; ++run) {
        localMillis.push_back(bench.TimedRun(local, true, true) / 1000);
        g_places.driveAsked = 0;
        asleepMillis.push_back(bench.TimedRun(asleep, true, true) / 1000);
        WaitForQueryThreads(threadsBefore);
    }
    figures.asleepLocalMillis = Median(localMillis);
    figures.asleepMillis = Median(asleepMillis);
}

SlowPlaceFigures MeasureSlowPlaces(const Bench& bench, const GeneratedPaths& paths, HMODULE module) {
    const ModuleImport attributes(module, "GetFileAttributesW",
                                  reinterpret_cast<void*>(&SlowPlaceAttributes));
    g_places.realAttributes = reinterpret_cast<decltype(&GetFileAttributesW)>(attributes.Original());
    const ModuleImport driveType(module, "GetDriveTypeW", reinterpret_cast<void*>(&SlowPlaceDriveType));
    g_places.realDriveType = reinterpret_cast<decltype(&GetDriveTypeW)>(driveType.Original());
    const int threadsBefore = testing::ProcessThreadCount();
    SlowPlaceFigures figures{};

    MeasurePlaceFinding(bench, paths, threadsBefore, figures);
    MeasureMuteServers(bench, paths, threadsBefore, figures);
    MeasureSlowShare(bench, paths, threadsBefore, figures);

    // A share at 1.5 s a query, and a fixed disk slow on every query.
    figures.slowerShare =
        PassesToClean(bench, SlowList(paths, "\\\\slower\\share\\", kSlowerShareEntries, 0, kSlowerShareDead),
                      threadsBefore);
    for (int disk = 0; disk < 2; ++disk) {
        const SlowDiskCase& c = kSlowDisks[disk];
        g_places.slowDiskMs = static_cast<DWORD>(c.queryMs);
        figures.slowDisks[disk] = PassesToClean(
            bench, SlowList(paths, "G:\\disk" + std::to_string(disk) + "\\", c.entries, c.deadEvery, 0),
            threadsBefore);
    }

    MeasureAsleepDrive(bench, paths, threadsBefore, figures);
    return figures;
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
    const SlowPlaceFigures places = MeasureSlowPlaces(bench, paths, module.Handle());

    Results results;
    if (!ownBuild) results.measuredModule = modulePath;
    results.load = load;
    results.cases = cases;
    results.profiles = std::move(profiles);
    results.silent = silent;
    results.places = places;
    PrintReport(results);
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
