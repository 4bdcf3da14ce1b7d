// Proof that the cleaning command loses nothing: faults injected into the
// loaded module, and hostile list contents. Every run of OnCommand happens in
// a child host (this program started with --child), so a kill or a crash
// takes down only that host and the lists can be inspected afterwards. The
// last test case prints the suite's figures.

#include "ChildLauncher.h"
#include "HostileLists.h"
#include "ImportTable.h"
#include "ListChecks.h"
#include "Workbench.h"

#include <doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace reliability;

namespace {

constexpr char kOfflineRoot[] = "\\\\offline\\share";
constexpr char kStuckRoot[] = "\\\\stuck\\share";
// The module's wait for its places in the fault runs, shortened from its 2 s
// so that a stuck place costs each child host little time.
constexpr int kFaultRunAnswerWait = 100;

/// One list entry of the fault lists, and whether the rules keep it unless it repeats an earlier survivor.
struct Entry {
    std::string text;
    bool survives;  ///< exists (folder list: as a folder)
};
using EntryList = std::vector<Entry>;

std::vector<std::string> Texts(const EntryList& list) {
    std::vector<std::string> texts;
    for (const Entry& entry : list) texts.push_back(entry.text);
    return texts;
}

/// The entries the rules keep, in order: those that exist, but exact repeats.
std::vector<std::string> Survivors(const EntryList& list) {
    std::vector<std::string> survivors;
    for (const Entry& entry : list) {
        if (entry.survives && std::find(survivors.begin(), survivors.end(), entry.text) == survivors.end())
            survivors.push_back(entry.text);
    }
    return survivors;
}

/// The survivors already at their place: the leading run of entries the rules
/// keep. A pass writes none of them.
std::size_t InPlace(const EntryList& list) {
    const std::vector<std::string> survivors = Survivors(list);
    std::size_t inPlace = 0;
    while (inPlace < survivors.size() && survivors[inPlace] == list[inPlace].text) ++inPlace;
    return inPlace;
}

FaultPlan Offline() {
    FaultPlan plan;
    plan.offlineRoot = kOfflineRoot;
    return plan;
}

/// Every fault run: an offline share, and a share whose query never returns,
/// so each child host ends with the module's thread for it still blocked.
FaultPlan OfflineAndStuck() {
    FaultPlan plan = Offline();
    plan.stuckRoot = kStuckRoot;
    plan.answerWaitCap = kFaultRunAnswerWait;
    return plan;
}

/// The list exactly as it was written: what a pass that changes nothing leaves.
ListExpectation Unchanged(const EntryList& list) {
    return {Survivors(list), Numbered(Texts(list)), false};
}

/// The two small lists the faults are injected into (8 + 5 entries): a
/// survivor already in place, dead entries, a repeat, a file in the folder
/// list, a double-byte name, an entry on a share that stays offline in every
/// run, and one in each list on a share that never answers.
class FaultLists {
public:
    FaultLists() {
        const std::string a = _bench.At("a.txt");
        _files = {{_bench.At("b.txt"), true},
                  {_bench.At("gone1.txt"), false},
                  {a, true},
                  {std::string(kOfflineRoot) + "\\notes.txt", true},
                  {a, true},
                  {_bench.At("gone2.txt"), false},
                  {std::string(kStuckRoot) + "\\gone-or-not.txt", true},
                  {_bench.At(Workbench::kJapaneseName), true}};
        _folders = {{a, false},
                    {_bench.At("d1"), true},
                    {std::string(kStuckRoot) + "\\dir", true},
                    {_bench.At("gonedir"), false},
                    {_bench.At("d2"), true}};
    }

    const EntryList& Files() const { return _files; }
    const EntryList& Folders() const { return _folders; }
    Workbench& Bench() { return _bench; }

    /// Writes the lists into `scratch`; the snapshot before the run.
    ValueMap Write(const Scratch& scratch) const {
        scratch.SetList(kFileListKey, Numbered(Texts(_files)));
        scratch.SetList(kFolderListKey, Numbered(Texts(_folders)));
        return scratch.Snapshot();
    }

    ChildOutcome Run(const Scratch& scratch, const FaultPlan& plan) const {
        return _bench.Run(scratch, plan);
    }

    /// Clean passes after a faulty one give the rules' net effect over the
    /// lists given: as they were first written, or as the fault changed an
    /// entry itself. Usually the first does; but each pass keeps what was not
    /// answered within its bound, and under a loaded machine a local answer
    /// can come after the fault runs' short wait, so later passes may finish.
    void CheckCleanRerun(const Scratch& scratch, const ValueMap& before, const EntryList& files,
                         const EntryList& folders, const std::string& context) const {
        constexpr int kPassesToFinish = 3;
        const ListExpectation netFiles = NetEffect(Survivors(files));
        const ListExpectation netFolders = NetEffect(Survivors(folders));
        std::string rerun;
        ValueMap after;
        for (int pass = 1; pass <= kPassesToFinish; ++pass) {
            rerun = context + ", then " + std::to_string(pass) + " clean pass" + (pass > 1 ? "es" : "");
            CheckExit(_bench.Run(scratch, OfflineAndStuck()), kReturned, rerun);
            after = scratch.Snapshot();
            if (PositionsAre(before, after, netFiles, netFolders)) break;
        }
        CheckLists(before, after, netFiles, netFolders, rerun);
    }

    /// A pass without faults, counting the module's calls; checks its net effect.
    CallCounts CountPass() const {
        Scratch scratch;
        const ValueMap before = Write(scratch);
        const ChildOutcome outcome = _bench.Run(scratch, OfflineAndStuck());
        CheckExit(outcome, kReturned, "pass without faults");
        REQUIRE_MESSAGE(outcome.reported, "expected the child's counts, got " << Describe(outcome));
        CheckLists(before, scratch.Snapshot(), NetEffect(Survivors(_files)), NetEffect(Survivors(_folders)),
                   "pass without faults");
        ++Totals().scenarios;

        // Every position is written or deleted once, but a survivor already in place.
        const int changes =
            static_cast<int>(_files.size() + _folders.size() - InPlace(_files) - InPlace(_folders));
        CHECK_MESSAGE(outcome.counts.changes == changes,
                      "expected one write or delete per position not in place, " << changes << ", got "
                                                                                 << outcome.counts.changes);
        // One value query per position and one for the end of each list.
        const int reads = static_cast<int>(_files.size() + _folders.size() + 2);
        CHECK_MESSAGE(outcome.counts.reads == reads, "expected one value query per position and list end, "
                                                         << reads << ", got " << outcome.counts.reads);
        // Its one thread blocks on the first path it asks; nothing asks it again.
        CHECK_MESSAGE(outcome.counts.stuckQueries <= 1,
                      "expected the stuck share asked at most once, got " << outcome.counts.stuckQueries);
        return outcome.counts;
    }

private:
    Workbench _bench;
    EntryList _files;
    EntryList _folders;
};

/// The list as a write failing at the list's write `failed` leaves it: the
/// survivors in place, the next ones moved up, then the old entries from the
/// failed write's position on.
ValueMap StoppedAtWrite(const EntryList& list, std::size_t failed) {
    const std::size_t stoppedAt = InPlace(list) + failed;
    std::vector<std::string> moved = Survivors(list);
    moved.resize(stoppedAt - 1);
    ValueMap positions = Numbered(moved);
    for (std::size_t p = stoppedAt; p <= list.size(); ++p) {
        positions["File" + std::to_string(p)] = TextValue(list[p - 1].text);
    }
    return positions;
}

/// Which list and position the value query `k` of a clean pass over the
/// fault lists asks about: File1 ... File<n+1> of the file list (the last
/// one finds the end), then the same of the folder list.
struct QueriedPosition {
    int list;  ///< 1 the file list, 2 the folder list
    std::size_t position;
    bool exists;

    std::string Name() const { return "File" + std::to_string(position); }
    /// "File<position> of list <list>", for messages.
    std::string Where() const { return Name() + " of list " + std::to_string(list); }
};
QueriedPosition QueriedAt(const FaultLists& lists, int k) {
    const auto query = static_cast<std::size_t>(k);
    const std::size_t fileQueries = lists.Files().size() + 1;
    if (query <= fileQueries) return {1, query, query < fileQueries};
    const std::size_t position = query - fileQueries;
    return {2, position, position <= lists.Folders().size()};
}

/// What a pass with a fault at one occurrence leaves, and the lists a clean
/// pass after it judges: those first written, unless the fault changed an entry.
struct FaultEffect {
    ListExpectation files;
    ListExpectation folders;
    EntryList rerunFiles;
    EntryList rerunFolders;
};

/// What a pass faulty at occurrence `k` leaves; may first check what the child reported.
using EffectOf = std::function<FaultEffect(int k, const ChildOutcome& outcome, const std::string& context)>;

/// The effect of a fault after which the survivors are all kept, wherever the pass left them.
EffectOf KeepingSurvivors(const FaultLists& lists) {
    return [&lists](int, const ChildOutcome&, const std::string&) {
        return FaultEffect{Keeping(Survivors(lists.Files())), Keeping(Survivors(lists.Folders())),
                           lists.Files(), lists.Folders()};
    };
}

/// One kind of fault, injected at each of its occurrences in a pass.
struct FaultKind {
    int occurrences;  ///< how many a pass without faults makes
    /// The context of every message about occurrence `k`; `ofAll` reads "k of n".
    std::function<std::string(int k, const std::string& ofAll)> describe;
    /// Plans the fault at occurrence `k`.
    std::function<void(FaultPlan& plan, int k)> arm;
    unsigned exit;  ///< how the child host ends
    EffectOf effect;
};

void RequireCounts(const ChildOutcome& outcome, const std::string& context) {
    REQUIRE_MESSAGE(outcome.reported, context << ": expected the child's counts, got " << Describe(outcome));
}

/// A pass with `fault` at each of its occurrences in turn, each over freshly
/// written fault lists: how the host ended, what the lists hold, and that a
/// clean pass then finishes them. Each occurrence is one scenario.
void InjectAtEach(const FaultLists& lists, const FaultKind& fault) {
    for (int k = 1; k <= fault.occurrences; ++k) {
        const std::string context =
            fault.describe(k, std::to_string(k) + " of " + std::to_string(fault.occurrences));
        Scratch scratch;
        const ValueMap before = lists.Write(scratch);
        FaultPlan plan = OfflineAndStuck();
        fault.arm(plan, k);
        const ChildOutcome outcome = lists.Run(scratch, plan);
        CheckExit(outcome, fault.exit, context);
        const FaultEffect effect = fault.effect(k, outcome, context);
        CheckLists(before, scratch.Snapshot(), effect.files, effect.folders, context);
        lists.CheckCleanRerun(scratch, before, effect.rerunFiles, effect.rerunFolders, context);
        ++Totals().scenarios;
    }
}

}  // namespace

TEST_CASE("the module exports OnCommand and imports every function the faults replace") {
    const std::string path = testing::ProgramFolder() + "\\Lumvane.dll";
    const HMODULE module = LoadLibraryA(path.c_str());
    REQUIRE_MESSAGE(module != nullptr, "loading " << path << ": error " << GetLastError());
    const bool exported = GetProcAddress(module, "OnCommand") != nullptr;
    CHECK_MESSAGE(exported, "expected the export OnCommand, got none");
    // The cleaning pass reads, judges and writes through the wide functions.
    // msvcrt's malloc is what the statically linked operator new allocates with.
    for (const auto& import : {std::pair{"ADVAPI32.dll", "RegSetValueExW"},
                               {"ADVAPI32.dll", "RegDeleteValueW"},
                               {"ADVAPI32.dll", "RegQueryValueExW"},
                               {"KERNEL32.dll", "GetFileAttributesW"},
                               {"msvcrt.dll", "malloc"}}) {
        CHECK_MESSAGE(testing::FindImportSlot(module, import.first, import.second) != nullptr,
                      "expected the module to import " << import.first << "!" << import.second
                                                       << ", got no such import");
    }
    FreeLibrary(module);
}

TEST_CASE("a host killed at any registry change of a pass loses no survivor") {
    const FaultLists lists;
    InjectAtEach(
        lists,
        {.occurrences = lists.CountPass().changes,
         .describe = [](int, const std::string& ofAll) { return "killed before registry change " + ofAll; },
         .arm = [](FaultPlan& plan, int k) { plan.killAtChange = k; },
         .exit = kKilled,
         .effect = KeepingSurvivors(lists)});
}

TEST_CASE("a failed write stops that list's pass there, with no further write and no delete") {
    const FaultLists lists;
    const std::size_t fileWrites = Survivors(lists.Files()).size() - InPlace(lists.Files());
    const auto effect = [&](int k, const ChildOutcome&, const std::string&) {
        // The file list is written first; the folder list's pass runs whatever happened there.
        const auto failed = static_cast<std::size_t>(k);
        const bool inFiles = failed <= fileWrites;
        const ListExpectation files =
            inFiles ? ListExpectation{Survivors(lists.Files()), StoppedAtWrite(lists.Files(), failed), false}
                    : NetEffect(Survivors(lists.Files()));
        const ListExpectation folders =
            inFiles ? NetEffect(Survivors(lists.Folders()))
                    : ListExpectation{Survivors(lists.Folders()),
                                      StoppedAtWrite(lists.Folders(), failed - fileWrites), false};
        return FaultEffect{files, folders, lists.Files(), lists.Folders()};
    };
    InjectAtEach(lists,
                 {.occurrences = lists.CountPass().writes,
                  .describe = [](int, const std::string& ofAll) { return "write " + ofAll + " failed"; },
                  .arm = [](FaultPlan& plan, int k) { plan.failWrite = k; },
                  .exit = kReturned,
                  .effect = effect});
}

TEST_CASE("a failed delete loses no survivor and leaves a list the next pass finishes") {
    const FaultLists lists;
    InjectAtEach(lists,
                 {.occurrences = lists.CountPass().deletes,
                  .describe = [](int, const std::string& ofAll) { return "delete " + ofAll + " failed"; },
                  .arm = [](FaultPlan& plan, int k) { plan.failDelete = k; },
                  .exit = kReturned,
                  .effect = KeepingSurvivors(lists)});
}

TEST_CASE("a failed read ends that list's pass with nothing in it changed; the other list is cleaned") {
    const FaultLists lists;
    const auto describe = [&](int k, const std::string& ofAll) {
        return "read " + ofAll + " failed (at " + QueriedAt(lists, k).Where() + ")";
    };
    const auto effect = [&](int k, const ChildOutcome& outcome, const std::string& context) {
        RequireCounts(outcome, context);
        const QueriedPosition queried = QueriedAt(lists, k);
        REQUIRE_MESSAGE((outcome.counts.faultedReadList == queried.list &&
                         outcome.counts.faultedReadName == queried.Name()),
                        context << ": expected the failed read to be of " << queried.Where() << ", got \""
                                << outcome.counts.faultedReadName << "\" of list "
                                << outcome.counts.faultedReadList);

        // Also a failure at the query that would have found the list's end:
        // the end is then unknown too.
        const bool inFiles = queried.list == 1;
        return FaultEffect{inFiles ? Unchanged(lists.Files()) : NetEffect(Survivors(lists.Files())),
                           inFiles ? NetEffect(Survivors(lists.Folders())) : Unchanged(lists.Folders()),
                           lists.Files(), lists.Folders()};
    };
    InjectAtEach(lists, {.occurrences = lists.CountPass().reads,
                         .describe = describe,
                         .arm = [](FaultPlan& plan, int k) { plan.failRead = k; },
                         .exit = kReturned,
                         .effect = effect});
}

TEST_CASE("a value that grows while it is read: its list is left as the writer made it, the other cleaned") {
    FaultLists lists;
    const CallCounts counts = lists.CountPass();
    // Longer than any buffer the first query offers (MAX_PATH + 1 characters):
    // an existing file, so the file list keeps it and the folder list drops it.
    const std::string grown = lists.Bench().MakeFile(std::string(200, 'g') + "\\" + std::string(100, 'x'));
    REQUIRE_MESSAGE(
        std::all_of(grown.begin(), grown.end(), [](char c) { return c > 0 && c < 0x7F; }),
        "expected the temporary folder's path in plain ASCII, got \"" << Printable(grown) << "\"");
    const auto describe = [&](int k, const std::string& ofAll) {
        return "value query " + ofAll + " (" + QueriedAt(lists, k).Where() + ") found the value grown";
    };
    const auto arm = [&](FaultPlan& plan, int k) {
        plan.growAtRead = k;
        plan.growTo = grown;
    };
    const auto effect = [&](int k, const ChildOutcome& outcome, const std::string& context) {
        RequireCounts(outcome, context);
        // The query that finds a list's end has no value to grow.
        const QueriedPosition queried = QueriedAt(lists, k);
        const int expectedList = queried.exists ? queried.list : 0;
        const std::string expectedName = queried.exists ? queried.Name() : "";
        REQUIRE_MESSAGE((outcome.counts.faultedReadList == expectedList &&
                         outcome.counts.faultedReadName == expectedName),
                        context << ": expected the grown value to be \"" << expectedName << "\" of list "
                                << expectedList << ", got \"" << outcome.counts.faultedReadName
                                << "\" of list " << outcome.counts.faultedReadList);

        // The growing is another program's write after the pass began to
        // read that list: the list stays as it now stands, for the next pass.
        EntryList files = lists.Files(), folders = lists.Folders();
        if (!queried.exists) {
            return FaultEffect{NetEffect(Survivors(files)), NetEffect(Survivors(folders)), files, folders};
        }
        const bool inFiles = queried.list == 1;
        EntryList& list = inFiles ? files : folders;
        list[queried.position - 1] = {grown, inFiles};
        return FaultEffect{inFiles ? Unchanged(files) : NetEffect(Survivors(files)),
                           inFiles ? NetEffect(Survivors(folders)) : Unchanged(folders), files, folders};
    };
    InjectAtEach(
        lists,
        {.occurrences = counts.reads, .describe = describe, .arm = arm, .exit = kReturned, .effect = effect});
}

namespace {

/// A list as the writer of `plan` leaves it (see FaultPlan::writerChange).
EntryList WrittenBy(const FaultPlan& plan, const EntryList& list) {
    if (plan.writerChange == "front") {
        EntryList changed = {{plan.writerEntry, true}};
        changed.insert(changed.end(), list.begin(), list.end());
        return changed;
    }
    if (plan.writerChange == "remove") {
        EntryList changed = list;
        changed.erase(changed.begin() + 1);
        return changed;
    }
    return {{plan.writerEntry, true}, {plan.writerGone, false}};
}

}  // namespace

TEST_CASE(
    "another program writes a list while the pass judges it: that list stays as written, the other "
    "is cleaned") {
    FaultLists lists;
    const CallCounts counts = lists.CountPass();
    // A folder not in the lists, so the writer's entry survives in both.
    const std::string entry = lists.Bench().At("d3");
    const std::string gone = lists.Bench().At("gone-written");
    REQUIRE_MESSAGE(
        std::all_of(entry.begin(), entry.end(), [](char c) { return c > 0 && c < 0x7F; }),
        "expected the temporary folder's path in plain ASCII, got \"" << Printable(entry) << "\"");

    // While the places are awaited, and as the first and the last local entry
    // are judged on the command's thread (where it judges any there).
    struct Moment {
        std::string name;
        int atQuery;  ///< 0: at the wait
    };
    std::vector<Moment> moments = {{"at the wait for the places", 0}};
    if (counts.commandQueries > 0) {
        moments.push_back({"at the first local query", 1});
        moments.push_back({"at the last local query", counts.commandQueries});
    }
    for (const char* change : {"front", "remove", "rewrite"}) {
        for (const int writerLists : {1, 2, 3}) {
            for (const Moment& moment : moments) {
                const std::string context = std::string("writer: ") + change + " of " +
                                            (writerLists == 1   ? "the file list"
                                             : writerLists == 2 ? "the folder list"
                                                                : "both lists") +
                                            ", " + moment.name;
                FaultPlan plan = OfflineAndStuck();
                plan.writerChange = change;
                plan.writerLists = writerLists;
                plan.writerEntry = entry;
                plan.writerGone = gone;
                plan.writeAtQuery = moment.atQuery;
                plan.writeAtWait = moment.atQuery == 0 ? 1 : 0;

                Scratch scratch;
                const ValueMap before = lists.Write(scratch);
                const ChildOutcome outcome = lists.Run(scratch, plan);
                CheckExit(outcome, kReturned, context);
                RequireCounts(outcome, context);
                REQUIRE_MESSAGE(
                    outcome.counts.writerActed == 1,
                    context << ": expected the writer to have changed the lists, got " << Describe(outcome));

                // The writer's lists are what must survive now, exactly as it left them.
                const bool files = writerLists & 1, folders = writerLists & 2;
                const EntryList filesWritten = files ? WrittenBy(plan, lists.Files()) : lists.Files();
                const EntryList foldersWritten = folders ? WrittenBy(plan, lists.Folders()) : lists.Folders();
                const ValueMap written = WithList(WithList(before, kFileListKey, Texts(filesWritten)),
                                                  kFolderListKey, Texts(foldersWritten));
                CheckLists(written, scratch.Snapshot(),
                           files ? Unchanged(filesWritten) : NetEffect(Survivors(filesWritten)),
                           folders ? Unchanged(foldersWritten) : NetEffect(Survivors(foldersWritten)),
                           context);
                lists.CheckCleanRerun(scratch, written, filesWritten, foldersWritten, context);
                ++Totals().scenarios;
            }
        }
    }
}

TEST_CASE("a failed allocation anywhere in the command: OnCommand returns and no survivor is lost") {
    const FaultLists lists;
    const CallCounts counts = lists.CountPass();
    REQUIRE_MESSAGE(counts.allocations > 0, "expected the command to allocate through msvcrt's malloc, got "
                                                << counts.allocations << " calls");
    InjectAtEach(lists,
                 {.occurrences = counts.allocations,
                  .describe = [](int, const std::string& ofAll) { return "allocation " + ofAll + " failed"; },
                  .arm = [](FaultPlan& plan, int k) { plan.failAllocation = k; },
                  // An exception escaping the module would end the host (exit code 3).
                  .exit = kReturned,
                  .effect = KeepingSurvivors(lists)});
}

TEST_CASE("the query threads out of memory: their places' entries stay, and OnCommand returns") {
    const FaultLists lists;
    Scratch scratch;
    const ValueMap before = lists.Write(scratch);
    FaultPlan plan = OfflineAndStuck();
    plan.failThreadAllocations = 1;
    const std::string context = "every allocation on the query threads failed";
    CheckExit(lists.Run(scratch, plan), kReturned, context);
    CheckLists(before, scratch.Snapshot(), NetEffect(Survivors(lists.Files())),
               NetEffect(Survivors(lists.Folders())), context);
    ++Totals().scenarios;
}

TEST_CASE("entries on an offline share stay, and the share is asked once per command") {
    Workbench bench;
    const std::string root = kOfflineRoot;
    const std::vector<std::string> files = {root + "\\a.txt",
                                            bench.At("a.txt"),
                                            "\\\\OFFLINE\\SHARE\\b.txt",
                                            "\\\\?\\UNC\\offline\\share\\c.txt",
                                            bench.At("gone.txt"),
                                            root + "\\a.txt",
                                            root};
    const std::vector<std::string> folders = {root + "\\dir", bench.At("d1"), root + "\\dir\\sub"};

    Scratch scratch;
    scratch.SetList(kFileListKey, Numbered(files));
    scratch.SetList(kFolderListKey, Numbered(folders));
    const ValueMap before = scratch.Snapshot();
    const ChildOutcome outcome = bench.Run(scratch, Offline());
    CheckExit(outcome, kReturned, "offline share");
    REQUIRE_MESSAGE(outcome.reported, "expected the child's counts, got " << Describe(outcome));
    // One line of queries per place serves both lists.
    CHECK_MESSAGE(outcome.counts.offlineQueries == 1,
                  "expected the offline share asked once for both lists, got "
                      << outcome.counts.offlineQueries << " queries");
    CheckLists(before, scratch.Snapshot(), NetEffect({files[0], files[1], files[2], files[3], files[6]}),
               NetEffect(folders), "offline share");
    ++Totals().scenarios;
}

TEST_CASE("hostile list contents: no crash, nothing the rules keep lost, nothing outside the lists changed") {
    REQUIRE_MESSAGE(GetACP() == 932,
                    "expected the ANSI code page 932 for the double-byte cases, got " << GetACP());
    Workbench bench;
    const std::vector<HostileCase> cases = HostileCases(bench);
    for (const HostileCase& c : cases) {
        Scratch scratch;
        scratch.SetList(kFileListKey, c.files);
        scratch.SetList(kFolderListKey, c.folders);
        struct Undo {
            std::function<void()> action;
            ~Undo() {
                if (action) action();
            }
        } undo{c.prepare ? c.prepare() : std::function<void()>{}};

        const ValueMap before = scratch.Snapshot();
        ValueMap after;
        for (int pass = 1; pass <= c.passesToFinish; ++pass) {
            CheckExit(bench.Run(scratch, c.plan), kReturned, c.label);
            after = scratch.Snapshot();
            if (PositionsAre(before, after, c.filesAfter, c.foldersAfter)) break;
        }
        CheckLists(before, after, c.filesAfter, c.foldersAfter, c.label);
        ++Totals().scenarios;
    }
}

// Last in this file, so it runs after every scenario.
TEST_CASE("figures") {
    const Figures& figures = Totals();
    std::printf("reliability: scenarios %d, survivors lost %d, host crashes %d, changes outside lists %d\n",
                figures.scenarios, figures.survivorsLost, figures.hostCrashes, figures.changesOutside);
    std::fflush(stdout);
    CHECK_MESSAGE(figures.scenarios > 0, "expected scenarios to have run, got none");
    CHECK_MESSAGE(figures.survivorsLost == 0, "expected no survivor lost, got " << figures.survivorsLost);
    CHECK_MESSAGE(figures.hostCrashes == 0, "expected no host crash, got " << figures.hostCrashes);
    CHECK_MESSAGE(figures.changesOutside == 0,
                  "expected no change outside the lists, got " << figures.changesOutside);
}
