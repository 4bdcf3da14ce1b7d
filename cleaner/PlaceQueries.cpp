// What is asked when: which thread takes which place, when a place gets more
// askers, and which query is not started because it could not come back in
// time. How a thread holds what it needs and gives it back: QueryThreads.

#include "PlaceQueries.h"

#include "AnswerHistory.h"
#include "LocalDisks.h"
#include "PlacesInFlight.h"
#include "QueryThreads.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <deque>

namespace place_queries {

enum class PlaceKind : char {
    Unknown,    ///< a drive letter whose type has not been asked yet
    LocalDisk,  ///< a fixed or RAM disk
    Elsewhere,  ///< a server, a device, any other drive
};

constexpr unsigned kNotAnswered = UINT_MAX;

/// One path to ask, and its answer once it has come.
struct Query {
    Query(std::wstring asked, RootProbe& listRoot, RootProbe& bothLists, std::size_t pathHash,
          unsigned answeredIn)
        : form(std::move(asked)),
          ownListRoot(&listRoot),
          sharedRoot(&bothLists),
          hash(pathHash),
          lastAnswered(answeredIn) {}

    std::wstring form;       ///< the QueryForm
    RootProbe* ownListRoot;  ///< on a local disk: its list's own memory of unreachable roots
    RootProbe* sharedRoot;   ///< elsewhere: one for both lists
    std::size_t hash;        ///< of the path's text, for AnswerHistory
    unsigned lastAnswered;   ///< the pass that last answered it, for the order of asking
    std::atomic<PathPresence> answer{PathPresence::NoAnswer};
    /// Not asked: the last pass found it there, and did not get through its place.
    bool carried = false;
    /// Not to be asked in this pass: every list it is of was held back (PlaceQueries::HoldBack).
    std::atomic<bool> heldBack{false};
    unsigned lists = 0;  ///< the lists it is of, a bit each
    PlaceLine* line = nullptr;
};

/// One place's queries and what has been answered of them.
struct PlaceLine {
    PlaceLine(std::wstring name, std::size_t nameHash, wchar_t letter, SharedAnswers& answers)
        : place(std::move(name)),
          hash(nameHash),
          driveLetter(letter),
          shared(&answers),
          kind(letter ? PlaceKind::Unknown : PlaceKind::Elsewhere) {}

    std::wstring place;
    std::size_t hash;     ///< RootHash of the place
    wchar_t driveLetter;  ///< 0 for a place that is not a drive letter
    SharedAnswers* shared;
    std::atomic<PlaceKind> kind;
    std::vector<Query*> order;         ///< as asked; fixed before asking starts
    std::atomic<std::size_t> next{0};  ///< the next of `order` to take
    /// The mean time in milliseconds of its answers from the platform, this
    /// pass's or remembered; kNotAnswered. A mean, so that one answer held up
    /// by the machine does not make a healthy disk look slow.
    std::atomic<unsigned> answerMs{kNotAnswered};
    std::atomic<unsigned long long> answeredMs{0};  ///< this pass's, summed
    std::atomic<unsigned> answerCount{0};           ///< this pass's
    std::atomic<bool> helpSent{false};
    /// The last pass that answered every path it asked of the place; 0 for none.
    unsigned caughtUp = 0;
    /// Whether this pass had every path's answer when its wait ended: the
    /// command's alone, set once the threads take no more of its queries.
    bool answeredAll = true;
    InFlightLink link;
};

/// The answers of one command, shared by the command and the threads asking
/// for it (CountedAnswers). Nothing else reaches it.
class SharedAnswers final : public CountedAnswers {
public:
    // Deques, which never move what they hold: lines and queries point into them.
    std::deque<RootProbe> roots;
    std::deque<Query> queries;
    std::deque<PlaceLine> lines;
    std::vector<PlaceLine*> drives;     ///< drive letters, in the order taken
    std::vector<PlaceLine*> elsewhere;  ///< the other places, in the order taken
    std::atomic<std::size_t> nextDrive{0};
    std::atomic<std::size_t> nextElsewhere{0};
    std::atomic<bool> closed{false};  ///< the command has its answers: take no more queries
    Deadline deadline = Deadline::FromNow(kAnswerTime);  ///< fixed at Start, before any thread
    unsigned long long budgetMs = 0;                     ///< from Start to the deadline
    /// The slowest answer of this pass per share, the guess for a place that has not answered yet.
    std::atomic<unsigned> slowestMs[2] = {0, 0};
};

/// What the answers so far say of one list; a position past its end for none.
struct ListProgress {
    std::size_t size = 0;
    std::size_t unjudged = 0;
    std::size_t firstDead = 0;
    std::size_t firstUnjudged = 0;
    std::size_t deadAbove = 0;  ///< dead entries above the first without an answer
    std::size_t asked = 0;      ///< answers asked in this pass
    bool waiting = true;        ///< each place its unjudged entries are on has answered in this pass
};

/// Every list's progress, read once each time the command looks.
struct Progress {
    std::vector<ListProgress> lists;
    std::size_t asked = 0;  ///< over all lists
    bool anyDead = false;
};

namespace {

SlotPool PoolOf(const PlaceLine& line) noexcept {
    return line.kind.load(std::memory_order_acquire) == PlaceKind::LocalDisk ? SlotPool::LocalDisks
                                                                             : SlotPool::Elsewhere;
}

std::atomic<unsigned>& SlowestOf(const PlaceLine& line) noexcept {
    return line.shared->slowestMs[PoolOf(line) == SlotPool::LocalDisks ? 0 : 1];
}

/// How long the place's next answer may be expected to take.
unsigned ExpectedMs(const PlaceLine& line) noexcept {
    const unsigned own = line.answerMs.load(std::memory_order_relaxed);
    return own != kNotAnswered ? own : SlowestOf(line).load(std::memory_order_relaxed);
}

/// Whether the place's next query may start: when its answer could come back
/// in time; or, once a pass, when the place's last answer took longer than
/// this whole pass has, so that a place faster now is seen to be.
bool MayAsk(const PlaceLine& line) noexcept {
    const SharedAnswers& shared = *line.shared;
    const unsigned expected = ExpectedMs(line);
    if (shared.deadline.Allows(expected)) return true;
    return expected > shared.budgetMs && line.answerMs.load(std::memory_order_relaxed) != kNotAnswered &&
           line.next.load(std::memory_order_relaxed) == 0;
}

/// Whether a place whose answers take `ms` is worth more than one asker:
/// any place but a local disk once it has answered; a local disk only when
/// slow, and, within a pass, once two answers say so.
bool WorthHelp(const PlaceLine& line, unsigned ms) noexcept {
    if (PoolOf(line) == SlotPool::Elsewhere) return true;
    return ms >= kSlowQueryMs && ms != kNotAnswered;
}

DWORD WINAPI AskHelping(void* parameter);
DWORD WINAPI AskRootsThenHelping(void* parameter);

/// Sends up to kAskersPerPlace - 1 more threads to a place that answers, as
/// its queries left and the slots allow, once a pass. On a drive the first of
/// them asks the drive's root first.
void SendHelp(PlaceLine& line) noexcept {
    if (line.helpSent.exchange(true, std::memory_order_relaxed)) return;
    const std::size_t taken = line.next.load(std::memory_order_relaxed);
    const std::size_t left = line.order.size() > taken ? line.order.size() - taken : 0;
    const std::size_t helpers = std::min<std::size_t>(kAskersPerPlace - 1, left);
    for (std::size_t i = 0; i < helpers; ++i) {
        const auto routine = i == 0 && line.driveLetter ? &AskRootsThenHelping : &AskHelping;
        // Once the command has its answers, a helper could only take a slot.
        if (line.shared->closed.load(std::memory_order_acquire) ||
            !StartQueryThread(*line.shared, PoolOf(line), kSlotsKeptFree, routine, &line))
            return;
    }
}

void RaiseTo(std::atomic<unsigned>& value, unsigned ms) noexcept {
    for (unsigned seen = value.load(std::memory_order_relaxed);
         seen < ms && !value.compare_exchange_weak(seen, ms, std::memory_order_relaxed);) {
    }
}

/// Asks the line's queries as they come, while each could still come back
/// before the deadline and the command has not taken its answers.
void AskLine(PlaceLine& line) noexcept {
    SharedAnswers& shared = *line.shared;
    const bool local = PoolOf(line) == SlotPool::LocalDisks;
    while (!shared.closed.load(std::memory_order_acquire) && MayAsk(line)) {
        const std::size_t index = line.next.fetch_add(1, std::memory_order_relaxed);
        if (index >= line.order.size()) break;
        Query& query = *line.order[index];
        if (query.heldBack.load(std::memory_order_acquire)) continue;
        const unsigned long long askedAt = GetTickCount64();
        const RootProbe::Answer answer = (local ? query.ownListRoot : query.sharedRoot)->Ask(query.form);
        query.answer.store(answer.presence, std::memory_order_release);
        // An answer given without asking (a root already out of reach) says
        // nothing of how long the place takes: it would make a slow place
        // look fast, and let a query start that cannot come back in time.
        if (!answer.asked) continue;
        const auto took =
            static_cast<unsigned>(std::min<unsigned long long>(GetTickCount64() - askedAt, INT_MAX));
        const unsigned long long sum = line.answeredMs.fetch_add(took, std::memory_order_relaxed) + took;
        const unsigned count = line.answerCount.fetch_add(1, std::memory_order_relaxed) + 1;
        line.answerMs.store(static_cast<unsigned>(sum / count), std::memory_order_relaxed);
        RaiseTo(SlowestOf(line), took);
        if ((count >= 2 || PoolOf(line) == SlotPool::Elsewhere) &&
            WorthHelp(line, line.answerMs.load(std::memory_order_relaxed)))
            SendHelp(line);
    }
}

/// On a slow drive, asks its root for each list the line's queries left are
/// of (at most two probes), if that could come back in time.
void AskRoots(PlaceLine& line) noexcept {
    const unsigned expected = ExpectedMs(line);
    if (expected < kSlowQueryMs || !line.shared->deadline.Allows(expected)) return;
    const bool local = PoolOf(line) == SlotPool::LocalDisks;
    RootProbe* asked = nullptr;
    for (std::size_t i = line.next.load(std::memory_order_relaxed); i < line.order.size(); ++i) {
        RootProbe* probe = local ? line.order[i]->ownListRoot : line.order[i]->sharedRoot;
        if (probe == asked) continue;
        probe->AskDriveRoot();
        if (asked) return;
        asked = probe;
    }
}

/// Asks one place whose kind is known, with its claim joined already. A
/// place that was slow in the last pass gets its helpers at once, since
/// waiting for its first answer would leave them no time; any other waits for
/// its first answer, so that a place now out of reach costs one query, not
/// one per asker.
void AskClaimedPlace(PlaceLine& line) noexcept {
    const unsigned known = line.answerMs.load(std::memory_order_relaxed);
    if (known != kNotAnswered && known >= kSlowQueryMs && WorthHelp(line, known) &&
        line.shared->deadline.Allows(known))
        SendHelp(line);
    AskLine(line);
}

/// The same, joining the place's claim first: not at all while an earlier
/// pass still asks it.
void AskPlace(PlaceLine& line) noexcept {
    PlacesInFlight& inFlight = PlacesInFlight::OfModule();
    if (!inFlight.Join(line.link)) return;
    AskClaimedPlace(line);
    inFlight.Leave(line.link);
}

/// Takes the places not on local disks one after another.
void AskPlacesLeft(SharedAnswers& shared) noexcept {
    while (!shared.closed.load(std::memory_order_acquire)) {
        const std::size_t index = shared.nextElsewhere.fetch_add(1, std::memory_order_relaxed);
        if (index >= shared.elsewhere.size()) break;
        AskPlace(*shared.elsewhere[index]);
    }
}

DWORD WINAPI AskHelping(void* parameter) {
    PlaceLine& line = *static_cast<PlaceLine*>(parameter);
    SharedAnswers& shared = *line.shared;
    const SlotPool pool = PoolOf(line);
    PlacesInFlight& inFlight = PlacesInFlight::OfModule();
    if (inFlight.Join(line.link)) {
        AskLine(line);
        inFlight.Leave(line.link);
    }
    EndQueryThread(shared, pool);
}

DWORD WINAPI AskRootsThenHelping(void* parameter) {
    PlaceLine& line = *static_cast<PlaceLine*>(parameter);
    SharedAnswers& shared = *line.shared;
    const SlotPool pool = PoolOf(line);
    PlacesInFlight& inFlight = PlacesInFlight::OfModule();
    if (inFlight.Join(line.link)) {
        AskRoots(line);
        AskLine(line);
        inFlight.Leave(line.link);
    }
    EndQueryThread(shared, pool);
}

DWORD WINAPI AskElsewhere(void* parameter) {
    SharedAnswers& shared = *static_cast<SharedAnswers*>(parameter);
    AskPlacesLeft(shared);
    EndQueryThread(shared, SlotPool::Elsewhere);
}

/// A drive letter that is no local disk, handed over by AskDrives with a
/// count of its claim joined for this thread, then the places left elsewhere.
DWORD WINAPI AskHandedOver(void* parameter) {
    PlaceLine& line = *static_cast<PlaceLine*>(parameter);
    SharedAnswers& shared = *line.shared;
    AskClaimedPlace(line);
    PlacesInFlight::OfModule().Leave(line.link);
    AskPlacesLeft(shared);
    EndQueryThread(shared, SlotPool::Elsewhere);
}

/// The drives one AskDrives thread found to be no local disk while every slot
/// of the other share was held (by places answering soon, often): each with a
/// count of its claim joined for the thread it waits for, so that no other
/// command asks it meanwhile. Fixed in size: a query thread allocates nothing.
class DrivesAwaitingSlots {
public:
    /// False, keeping nothing, when full: the drive goes unasked.
    bool Add(PlaceLine& line) noexcept {
        if (_count == std::size(_lines)) return false;
        _lines[_count++] = &line;
        return true;
    }

    /// Hands each over as slots come free, until none waits or the command
    /// has its answers; the claims of those left are let go then.
    void HandOver(SharedAnswers& shared) noexcept {
        constexpr DWORD kRetryMs = 5;
        while (_count > 0 && !shared.closed.load(std::memory_order_acquire)) {
            for (std::size_t i = _count; i-- > 0;) {
                if (StartQueryThread(shared, SlotPool::Elsewhere, 0, &AskHandedOver, _lines[i]))
                    _lines[i] = _lines[--_count];
            }
            if (_count > 0) Sleep(kRetryMs);
        }
        for (std::size_t i = 0; i < _count; ++i) PlacesInFlight::OfModule().Leave(_lines[i]->link);
        _count = 0;
    }

private:
    PlaceLine* _lines[26] = {};  ///< one line a drive letter
    std::size_t _count = 0;
};

/// Takes the drive letters one after another: asks each one's type under its
/// claim, then asks a local disk itself and hands any other drive over to a
/// thread of the other share, as soon as a slot of it is free. The claim is
/// joined for that thread before it starts, so the place is never out of the
/// memory of places in flight between the two: another command meanwhile
/// would ask it a second time.
DWORD WINAPI AskDrives(void* parameter) {
    SharedAnswers& shared = *static_cast<SharedAnswers*>(parameter);
    PlacesInFlight& inFlight = PlacesInFlight::OfModule();
    DrivesAwaitingSlots awaiting;
    while (!shared.closed.load(std::memory_order_acquire)) {
        const std::size_t index = shared.nextDrive.fetch_add(1, std::memory_order_relaxed);
        if (index >= shared.drives.size()) break;
        PlaceLine& line = *shared.drives[index];
        if (!inFlight.Join(line.link)) continue;
        if (IsLocalDisk(line.driveLetter)) {
            line.kind.store(PlaceKind::LocalDisk, std::memory_order_release);
            AskPlace(line);
        } else {
            line.kind.store(PlaceKind::Elsewhere, std::memory_order_release);
            // Joined already by this thread, so this count cannot be refused.
            inFlight.Join(line.link);
            if (!StartQueryThread(shared, SlotPool::Elsewhere, 0, &AskHandedOver, &line) &&
                !awaiting.Add(line))
                inFlight.Leave(line.link);
        }
        inFlight.Leave(line.link);
    }
    // Its other drives asked first: a local disk is not kept waiting for a
    // slot of the other share.
    awaiting.HandOver(shared);
    EndQueryThread(shared, SlotPool::LocalDisks);
}

/// When a path was last answered, for the order of asking: no earlier than
/// the last pass that answered every path of its place, since a path new
/// since then has waited no longer than the others.
unsigned AnsweredAsOf(const PlaceLine& line, const Query& query) noexcept {
    return std::max(query.lastAnswered, line.caughtUp);
}

/// Least recently answered first; the list's order among equals. A place
/// that answered all its paths last pass is so asked in the list's order,
/// top first: a pass cut short then leaves what it could not judge at the
/// end of the list, where writing back the rest need not move it.
void OrderForAsking(PlaceLine& line) {
    std::stable_sort(line.order.begin(), line.order.end(), [&](const Query* a, const Query* b) {
        return AnsweredAsOf(line, *a) < AnsweredAsOf(line, *b);
    });
}

void OrderPlaces(std::vector<PlaceLine*>& places) {
    const auto leastRecentlyAnswered = [](const PlaceLine* line) {
        return line->order.empty() ? 0 : AnsweredAsOf(*line, *line->order.front());
    };
    std::stable_sort(places.begin(), places.end(), [&](const PlaceLine* a, const PlaceLine* b) {
        return leastRecentlyAnswered(a) < leastRecentlyAnswered(b);
    });
}

Progress ProgressOf(const std::vector<std::vector<std::size_t>>& ticketsOfList,
                    const std::vector<Query*>& tickets) {
    Progress progress;
    progress.lists.resize(ticketsOfList.size());
    for (std::size_t list = 0; list < ticketsOfList.size(); ++list) {
        ListProgress& state = progress.lists[list];
        const std::vector<std::size_t>& ofList = ticketsOfList[list];
        state.size = state.firstDead = state.firstUnjudged = ofList.size();
        for (std::size_t at = 0; at < ofList.size(); ++at) {
            const Query& query = *tickets[ofList[at]];
            const PathPresence presence = query.answer.load(std::memory_order_relaxed);
            if (presence == PathPresence::NoAnswer) {
                ++state.unjudged;
                state.firstUnjudged = std::min(state.firstUnjudged, at);
                state.waiting = state.waiting && query.line->answerCount.load(std::memory_order_relaxed) > 0;
                continue;
            }
            if (presence == PathPresence::Missing) {
                state.firstDead = std::min(state.firstDead, at);
                if (at < state.firstUnjudged) ++state.deadAbove;
            }
            if (!query.carried) ++state.asked;
        }
        progress.asked += state.asked;
        progress.anyDead = progress.anyDead || state.firstDead < state.size;
    }
    return progress;
}

}  // namespace

}  // namespace place_queries

using place_queries::PlaceLine;
using place_queries::Query;
using place_queries::SharedAnswers;

bool PlaceQueries::HashedName::operator==(const HashedName& other) const {
    return hash == other.hash && SameTextIgnoringCase(text, other.text);
}

namespace {

/// A list's bit in Query::lists; the lists past the 32nd share the last.
unsigned ListBit(std::size_t list) noexcept {
    return 1U << std::min<std::size_t>(list, 31);
}

}  // namespace

PlaceQueries::PlaceQueries() : _answers(new SharedAnswers) {}

PlaceQueries::~PlaceQueries() {
    _answers->closed.store(true, std::memory_order_release);
    _answers->Release();
}

PlaceLine& PlaceQueries::LineOf(HashedName place, wchar_t driveLetter) {
    if (const auto known = _lineOfPlace.find(place); known != _lineOfPlace.end()) return *known->second;
    PlaceLine& line = _answers->lines.emplace_back(place.text, place.hash, driveLetter, *_answers);
    line.link.place = &line.place;
    line.link.hash = place.hash;
    if (const std::optional<unsigned> ms = AnswerHistory::OfModule().AnswerTime(place.hash))
        line.answerMs.store(*ms, std::memory_order_relaxed);
    line.caughtUp = AnswerHistory::OfModule().CaughtUp(place.hash);
    _lineOfPlace.emplace(std::move(place), &line);
    return line;
}

RootProbe& PlaceQueries::ProbeOf(const HashedName& root, std::size_t list) {
    RootKey key{root, list};
    auto probe = _probeOfRoot.find(key);
    if (probe == _probeOfRoot.end()) {
        RootProbe& made = _answers->roots.emplace_back(root.text);
        probe = _probeOfRoot.emplace(std::move(key), &made).first;
    }
    return *probe->second;
}

std::size_t PlaceQueries::Add(const std::wstring& path, std::size_t list) {
    // A drive letter may be a local disk, whose lists are asked apart; which
    // it is, only a query thread asks.
    const wchar_t letter = DriveLetterOf(path);
    if (letter && _ticketOfDrivePath.size() <= list) _ticketOfDrivePath.resize(list + 1);
    auto& ticketOf = letter ? _ticketOfDrivePath[list] : _ticketOfPath;
    if (_ticketsOfList.size() <= list) {
        _ticketsOfList.resize(list + 1);
        _heldBack.resize(list + 1, false);
    }
    if (const auto known = ticketOf.find(path); known != ticketOf.end()) {
        _ticketsOfList[list].push_back(known->second);
        _tickets[known->second]->lists |= ListBit(list);
        return known->second;
    }

    // A drive's place is its root: one hash serves both.
    std::wstring root = ReachabilityRoot(path);
    std::wstring place = QueryPlace(path, root);
    const std::size_t placeHash = RootHash(place);
    const std::size_t rootHash = place == root ? placeHash : RootHash(root);
    PlaceLine& line = LineOf({std::move(place), placeHash}, letter);
    const HashedName rootName{std::move(root), rootHash};
    RootProbe& bothLists = ProbeOf(rootName, kBothLists);
    RootProbe& listRoot = letter ? ProbeOf(rootName, list) : bothLists;
    const std::size_t hash = std::hash<std::wstring>{}(path);
    const AnswerHistory& history = AnswerHistory::OfModule();
    Query& query = _answers->queries.emplace_back(QueryForm(path), listRoot, bothLists, hash,
                                                  history.LastAnswered(hash));
    // What the last pass found there, on a place it did not get through, is
    // not asked again until the pass after this one: this one asks the rest.
    query.line = &line;
    query.lists = ListBit(list);
    if (const std::optional<PathPresence> found = history.FoundThere(hash)) {
        query.answer.store(*found, std::memory_order_relaxed);
        query.carried = true;
    } else {
        line.order.push_back(&query);
    }
    _tickets.push_back(&query);
    _ticketsOfList[list].push_back(_tickets.size() - 1);
    ticketOf.emplace(path, _tickets.size() - 1);
    return _tickets.size() - 1;
}

void PlaceQueries::Start() {
    Start(Deadline::FromNow(kAnswerTime));
}

void PlaceQueries::Start(Deadline deadline) {
    SharedAnswers& shared = *_answers;
    _startedAt = GetTickCount64();
    _deadline = deadline;
    shared.deadline = deadline;
    shared.budgetMs = _deadline->LeftMs();
    if (shared.lines.empty() || _deadline->LeftMs() == 0) return;
    for (PlaceLine& line : shared.lines) {
        if (line.order.empty()) continue;  // every path carried over
        place_queries::OrderForAsking(line);
        (line.driveLetter ? shared.drives : shared.elsewhere).push_back(&line);
    }
    place_queries::OrderPlaces(shared.drives);
    place_queries::OrderPlaces(shared.elsewhere);
    // Without the event there is no waiting with a deadline: nothing is asked, every such entry stays.
    if (!shared.PrepareWaiting()) return;
    // One thread per place to begin with, each share up to its slots; places that answer send more.
    const std::size_t driveThreads = std::min<std::size_t>(shared.drives.size(), kLocalDiskThreads);
    for (std::size_t i = 0; i < driveThreads; ++i) {
        if (!StartQueryThread(shared, SlotPool::LocalDisks, 0, &place_queries::AskDrives, &shared)) break;
        _waiting = true;
    }
    const std::size_t otherThreads = std::min<std::size_t>(shared.elsewhere.size(), kElsewhereThreads);
    for (std::size_t i = 0; i < otherThreads; ++i) {
        if (!StartQueryThread(shared, SlotPool::Elsewhere, 0, &place_queries::AskElsewhere, &shared)) break;
        _waiting = true;
    }
    shared.StartedAll();
}

void PlaceQueries::Wait(std::chrono::milliseconds answerTime) {
    const auto limit = static_cast<unsigned long long>(std::max<long long>(answerTime.count(), 0));
    WaitUntil(std::min(_deadline ? _deadline->Tick() : 0, _startedAt + limit));
}

void PlaceQueries::Wait(double msPerWrite, const Deadline& writesBy) {
    WaitUntil(_deadline ? _deadline->Tick() : 0, msPerWrite, writesBy.Tick());
}

PlaceQueries::Pending PlaceQueries::WritesPending(const place_queries::Progress& progress, double msPerWrite,
                                                  unsigned long long now, unsigned long long writesBy) const {
    Pending pending;
    bool anyWhole = false;
    std::size_t unjudgedOfLong = 0;
    for (const place_queries::ListProgress& state : progress.lists) {
        pending.writes += state.size - state.firstDead;
        anyWhole = anyWhole || (state.unjudged == 0 && state.asked > 0);
        // Begun, with a dead entry above what is not judged yet, and so long
        // that the write-back would leave that where it stands (RecentListCleaner).
        if (state.firstDead < state.firstUnjudged && state.unjudged > state.deadAbove &&
            state.size - state.firstUnjudged > kMovingAnyway)
            unjudgedOfLong += state.unjudged;
    }
    // Such a list is worth waiting for only while, at the pace of the answers
    // so far, the rest of it could still be judged and everything written back.
    if (anyWhole && unjudgedOfLong > 0 && progress.asked > 0 && now > _startedAt) {
        const double msPerAnswer =
            static_cast<double>(now - _startedAt) / static_cast<double>(progress.asked);
        const double finishing = msPerAnswer * static_cast<double>(unjudgedOfLong) +
                                 msPerWrite * static_cast<double>(pending.writes);
        pending.notWorthWaiting = static_cast<double>(now) + finishing >= static_cast<double>(writesBy);
    }
    return pending;
}

void PlaceQueries::HoldBack(const place_queries::Progress& progress, double msPerWrite,
                            unsigned long long now, unsigned long long writesBy) {
    // The pace is judged on enough answers, over long enough for the tick's
    // granularity (15.6 ms on Windows) to be small beside it.
    constexpr std::size_t kPaceAnswers = 500;
    constexpr unsigned long long kPaceMs = 100;
    if (now < _startedAt + kPaceMs || progress.asked < kPaceAnswers) return;
    const double msPerAnswer = static_cast<double>(now - _startedAt) / static_cast<double>(progress.asked);

    // What is begun will be asked to its end; then the lists not begun, each
    // in its turn, as their places take them in the lists' order.
    std::size_t toAsk = 0, toWrite = 0;
    for (const place_queries::ListProgress& state : progress.lists) {
        if (state.asked == 0) continue;
        toAsk += state.unjudged;
        toWrite += state.size - state.firstDead;
    }
    bool newlyHeld = false;
    for (std::size_t list = 0; list < progress.lists.size(); ++list) {
        const place_queries::ListProgress& state = progress.lists[list];
        if (state.asked > 0 || _heldBack[list] || state.unjudged == 0) continue;
        // Judged by now, the others' share of dead ones says it has some: then
        // its write-back may rewrite it whole.
        const std::size_t writes = progress.anyDead ? state.size : 0;
        const double finishing = msPerAnswer * static_cast<double>(toAsk + state.unjudged) +
                                 msPerWrite * static_cast<double>(toWrite + writes);
        // Only a long list waiting behind the others on places that answer:
        // cut short, it would be left as it stands. A short one is worth its
        // part, and a place that has not answered yet says nothing of its pace.
        if (state.size > kMovingAnyway && state.waiting &&
            static_cast<double>(now) + finishing >= static_cast<double>(writesBy)) {
            _heldBack[list] = true;
            newlyHeld = true;
            continue;
        }
        toAsk += state.unjudged;
        toWrite += writes;
    }
    if (newlyHeld) MarkHeldBack();
}

void PlaceQueries::MarkHeldBack() {
    unsigned held = 0;
    for (std::size_t list = 0; list < _heldBack.size(); ++list) held |= _heldBack[list] ? ListBit(list) : 0;
    for (Query* query : _tickets) {
        if ((query->lists & ~held) == 0) query->heldBack.store(true, std::memory_order_release);
    }
}

void PlaceQueries::WaitUntil(unsigned long long tick, double msPerWrite, unsigned long long writesBy) {
    SharedAnswers& shared = *_answers;
    // Looks at what writing back would cost every so often; without a cost,
    // waits for the deadline in one.
    constexpr unsigned long long kLookEveryMs = 2;
    for (unsigned long long now = GetTickCount64(); _waiting && now < tick; now = GetTickCount64()) {
        unsigned long long until = tick;
        if (msPerWrite > 0) {
            const place_queries::Progress progress = place_queries::ProgressOf(_ticketsOfList, _tickets);
            HoldBack(progress, msPerWrite, now, writesBy);
            const Pending pending = WritesPending(progress, msPerWrite, now, writesBy);
            const auto writing =
                static_cast<unsigned long long>(msPerWrite * static_cast<double>(pending.writes));
            if (now + writing >= writesBy || pending.notWorthWaiting) break;
            until = std::min({tick, writesBy - writing, now + kLookEveryMs});
        }
        if (WaitForSingleObject(shared.AllDone(), static_cast<DWORD>(std::min<unsigned long long>(
                                                      until - now, INFINITE - 1))) != WAIT_TIMEOUT)
            break;
    }
    _answered.reserve(_tickets.size());
    for (const Query* query : _tickets) _answered.push_back(query->answer.load(std::memory_order_acquire));
    // Answers from here on are thrown away, so the threads stop asking and the
    // places are free again soon for the next pass.
    shared.closed.store(true, std::memory_order_release);

    AnswerHistory& history = AnswerHistory::OfModule();
    const unsigned pass = history.NextPass();
    // A carried answer is the last pass's: it keeps that pass as its own, and
    // is not carried again.
    AnswerHistory::Times lastAnswered, answerTimes, caughtUp;
    AnswerHistory::Found foundThere;
    lastAnswered.reserve(_tickets.size());
    for (std::size_t i = 0; i < _tickets.size(); ++i) {
        const bool answered = _answered[i] != PathPresence::NoAnswer && !_tickets[i]->carried;
        lastAnswered.emplace_back(_tickets[i]->hash, answered ? pass : _tickets[i]->lastAnswered);
        if (_answered[i] == PathPresence::NoAnswer) _tickets[i]->line->answeredAll = false;
    }
    for (const PlaceLine& line : shared.lines) {
        const unsigned ms = line.answerMs.load(std::memory_order_relaxed);
        if (ms != place_queries::kNotAnswered) answerTimes.emplace_back(line.hash, ms);
        if (line.answeredAll || line.caughtUp)
            caughtUp.emplace_back(line.hash, line.answeredAll ? pass : line.caughtUp);
    }
    for (std::size_t i = 0; i < _tickets.size(); ++i) {
        const Query& query = *_tickets[i];
        if (!query.carried && !query.line->answeredAll &&
            (_answered[i] == PathPresence::File || _answered[i] == PathPresence::Directory))
            foundThere.emplace_back(query.hash, _answered[i]);
    }
    history.Replace(std::move(lastAnswered), std::move(answerTimes), std::move(caughtUp),
                    std::move(foundThere));
}

PathPresence PlaceQueries::Answer(std::size_t ticket) const {
    return ticket < _answered.size() ? _answered[ticket] : PathPresence::NoAnswer;
}

bool PlaceQueries::Carried(std::size_t ticket) const {
    return ticket < _tickets.size() && _tickets[ticket]->carried;
}
