// The query threads' lifetime. Each thread takes, in this order:
//
//   1. a query slot (QuerySlots): the module's cap on threads, so that the
//      first thing taken is the one whose lack stops the start at no cost;
//   2. a module reference (GetModuleHandleExW): the module stays mapped until
//      the thread has returned from its last query, even if the editor has
//      unloaded it meanwhile;
//   3. a reference to the pass's shared answers: the lines it asks live there,
//      and the command may have let go of them long before;
//   4. one count of the pass's asking: the command waits, at most until its
//      deadline, for that count to reach zero;
//   5. while it asks one place, that place's in-flight claim (PlacesInFlight):
//      the next pass does not ask a place an earlier one still asks.
//
// ThreadHolds takes 1 to 4 for a thread about to start and gives them back,
// in reverse, when it cannot; once the thread runs they are its own, and it
// gives them back in the same reverse order: the claim as it leaves each
// place (before the asking count, so a pass that sees every answer in finds
// the place free), the asking count, the shared answers (which may free
// them), the slot, and last the module, with FreeLibraryAndExitThread, so the
// thread never returns into a module that may go with that call.
//
// A thread allocates nothing: everything it asks and answers is made before it
// starts, since on a thread whose memory has run out even throwing would end
// the process.

#include "PlaceQueries.h"

#include "AnswerHistory.h"
#include "PlacesInFlight.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace place_queries {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace

/// One path to ask, and its answer once it has come.
struct Query {
    Query(std::wstring asked, RootProbe& rootProbe, std::size_t pathHash, unsigned answeredIn)
        : form(std::move(asked)), root(&rootProbe), hash(pathHash), lastAnswered(answeredIn) {}

    std::wstring form;  ///< the QueryForm
    RootProbe* root;
    std::size_t hash;       ///< of the path's text, for AnswerHistory
    unsigned lastAnswered;  ///< the pass that last answered it, for the order of asking
    std::atomic<PathPresence> answer{PathPresence::NoAnswer};
};

/// One place's queries and what has been answered of them.
struct PlaceLine {
    PlaceLine(std::wstring name, bool onLocalDisk, SharedAnswers& answers)
        : place(std::move(name)), local(onLocalDisk), shared(&answers) {}

    std::wstring place;
    bool local;  ///< a local disk: one thread, waited for while it answers
    SharedAnswers* shared;
    std::vector<Query*> order;         ///< as asked; fixed before asking starts
    std::atomic<std::size_t> next{0};  ///< the next of `order` to take
    std::atomic<std::size_t> answered{0};
    std::atomic<unsigned long long> lastAnswerAt{0};  ///< GetTickCount64
    std::atomic<bool> helpSent{false};
    InFlightLink link;
    bool started = false;  ///< a thread was started for it (local disks)
};

/// The answers of one command, shared by the command and the threads asking
/// for it; the last of them to let go frees it. Nothing else reaches it.
class SharedAnswers {
public:
    // Deques, which never move what they hold: lines and queries point into them.
    std::deque<RootProbe> roots;
    std::deque<Query> queries;
    std::deque<PlaceLine> lines;
    std::vector<PlaceLine*> elsewhere;     ///< the lines not on local disks, in the order taken
    std::atomic<std::size_t> nextLine{0};  ///< the next of `elsewhere` to take
    std::atomic<bool> closed{false};       ///< the command has its answers: take no more queries
    OwnedHandle allAnswered;               ///< manual-reset: no thread is left asking

    void AddReference() noexcept { _references.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept {
        if (_references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    void ThreadStarting() noexcept { _asking.fetch_add(1, std::memory_order_relaxed); }
    /// A thread has asked all it will ask (also: the command has started all
    /// it will start, which holds one count of its own until then).
    void ThreadDone() noexcept {
        if (_asking.fetch_sub(1, std::memory_order_acq_rel) == 1) SetEvent(allAnswered.get());
    }

private:
    std::atomic<long> _references{1};
    std::atomic<long> _asking{1};
};

namespace {

// Queries need little stack; a small reservation keeps many stuck places from
// taking much of a 32-bit address space.
constexpr SIZE_T kStackReservation = SIZE_T{256} * 1024;

HMODULE ThisModule() noexcept {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

/// Holds 1 to 4 of the protocol at the top of the file for a thread about to
/// start, and gives back what it holds unless handed over to the thread.
class ThreadHolds {
public:
    explicit ThreadHolds(SharedAnswers& shared) noexcept : _shared(shared) {}
    ~ThreadHolds() {
        if (_held >= 3) {
            _shared.ThreadDone();
            _shared.Release();  // never the last: whoever starts a thread holds a reference
        }
        if (_held >= 2) FreeLibrary(_module);
        if (_held >= 1) QuerySlots::OfModule().Give();
    }
    ThreadHolds(const ThreadHolds&) = delete;
    ThreadHolds& operator=(const ThreadHolds&) = delete;

    bool Take(long slotLimit) noexcept {
        if (!QuerySlots::OfModule().Take(slotLimit)) return false;
        _held = 1;
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                reinterpret_cast<LPCWSTR>(&ThisModule), &_module))
            return false;
        _held = 2;
        _shared.AddReference();
        _shared.ThreadStarting();
        _held = 3;
        return true;
    }
    void HandOver() noexcept { _held = 0; }

private:
    SharedAnswers& _shared;
    HMODULE _module = nullptr;
    int _held = 0;
};

bool StartThread(SharedAnswers& shared, long slotLimit, LPTHREAD_START_ROUTINE routine,
                 void* parameter) noexcept {
    ThreadHolds holds(shared);
    if (!holds.Take(slotLimit)) return false;
    const HANDLE thread = CreateThread(nullptr, kStackReservation, routine, parameter,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) return false;
    holds.HandOver();
    // Never waited for beyond the deadline, never ended from outside.
    CloseHandle(thread);
    return true;
}

/// Gives back what the thread holds, in the order at the top of the file.
[[noreturn]] void EndThread(SharedAnswers& shared) noexcept {
    const HMODULE module = ThisModule();
    shared.ThreadDone();
    shared.Release();  // may free the lines
    QuerySlots::OfModule().Give();
    FreeLibraryAndExitThread(module, 0);
}

DWORD WINAPI AskOnePlace(void* parameter);

/// Sends up to kAskersPerPlace - 1 more threads to a place that has answered,
/// as its queries left and the slots allow.
void SendHelp(PlaceLine& line) noexcept {
    const std::size_t taken = line.next.load(std::memory_order_relaxed);
    const std::size_t left = line.order.size() > taken ? line.order.size() - taken : 0;
    const std::size_t helpers = std::min<std::size_t>(kAskersPerPlace - 1, left);
    for (std::size_t i = 0; i < helpers; ++i) {
        if (!StartThread(*line.shared, kElsewhereThreads, &AskOnePlace, &line)) return;
    }
}

/// Asks the line's queries as they come, until none is left or the command
/// has taken its answers. The first to answer a place not on a local disk
/// sends help.
void AskLine(PlaceLine& line) noexcept {
    SharedAnswers& shared = *line.shared;
    PlacesInFlight& inFlight = PlacesInFlight::OfModule();
    if (!inFlight.Join(line.link)) return;
    while (!shared.closed.load(std::memory_order_acquire)) {
        const std::size_t index = line.next.fetch_add(1, std::memory_order_relaxed);
        if (index >= line.order.size()) break;
        Query& query = *line.order[index];
        query.answer.store(query.root->Ask(query.form), std::memory_order_release);
        line.answered.fetch_add(1, std::memory_order_release);
        line.lastAnswerAt.store(GetTickCount64(), std::memory_order_relaxed);
        if (!line.local && !line.helpSent.exchange(true, std::memory_order_relaxed)) SendHelp(line);
    }
    inFlight.Leave(line.link);
}

/// Takes the places not on local disks one after another.
void AskPlacesLeft(SharedAnswers& shared) noexcept {
    while (!shared.closed.load(std::memory_order_acquire)) {
        const std::size_t index = shared.nextLine.fetch_add(1, std::memory_order_relaxed);
        if (index >= shared.elsewhere.size()) break;
        AskLine(*shared.elsewhere[index]);
    }
}

DWORD WINAPI AskPlaces(void* parameter) {
    auto& shared = *static_cast<SharedAnswers*>(parameter);
    AskPlacesLeft(shared);
    EndThread(shared);
}

/// Asks one place: a local disk alone, or a place elsewhere that has sent
/// for help, then the places elsewhere still left.
DWORD WINAPI AskOnePlace(void* parameter) {
    auto& line = *static_cast<PlaceLine*>(parameter);
    SharedAnswers& shared = *line.shared;
    AskLine(line);
    if (!line.local) AskPlacesLeft(shared);
    EndThread(shared);
}

/// Least recently answered first; the list's order among equals.
void OrderForAsking(PlaceLine& line) {
    std::stable_sort(line.order.begin(), line.order.end(),
                     [](const Query* a, const Query* b) { return a->lastAnswered < b->lastAnswered; });
}

unsigned LeastRecentlyAnswered(const PlaceLine& line) {
    return line.order.empty() ? 0 : line.order.front()->lastAnswered;
}

}  // namespace

}  // namespace place_queries

using place_queries::PlaceLine;
using place_queries::Query;
using place_queries::SharedAnswers;

bool PlaceQueries::HashedName::operator==(const HashedName& other) const {
    return hash == other.hash && SameTextIgnoringCase(text, other.text);
}

PlaceQueries::PlaceQueries() : _answers(new SharedAnswers) {}

PlaceQueries::~PlaceQueries() {
    _answers->closed.store(true, std::memory_order_release);
    _answers->Release();
}

PlaceLine& PlaceQueries::LineOf(HashedName place, bool local) {
    if (const auto known = _lineOfPlace.find(place); known != _lineOfPlace.end()) return *known->second;
    PlaceLine& line = _answers->lines.emplace_back(place.text, local, *_answers);
    line.link.place = &line.place;
    line.link.hash = place.hash;
    _lineOfPlace.emplace(std::move(place), &line);
    return line;
}

std::size_t PlaceQueries::Add(const std::wstring& path, std::size_t list) {
    const bool local = _disks.Hold(path);
    if (local && _ticketOfLocalPath.size() <= list) _ticketOfLocalPath.resize(list + 1);
    auto& ticketOf = local ? _ticketOfLocalPath[list] : _ticketOfPath;
    if (const auto known = ticketOf.find(path); known != ticketOf.end()) return known->second;

    // A drive's place is its root: one hash serves both.
    std::wstring root = ReachabilityRoot(path);
    std::wstring place = QueryPlace(path, root);
    const std::size_t placeHash = RootHash(place);
    const std::size_t rootHash = place == root ? placeHash : RootHash(root);
    PlaceLine& line = LineOf({std::move(place), placeHash}, local);
    RootKey rootKey{{std::move(root), rootHash}, local ? list : 0};
    auto probe = _probeOfRoot.find(rootKey);
    if (probe == _probeOfRoot.end()) {
        RootProbe& made = _answers->roots.emplace_back(rootKey.root.text);
        probe = _probeOfRoot.emplace(std::move(rootKey), &made).first;
    }
    const std::size_t hash = std::hash<std::wstring>{}(path);
    Query& query = _answers->queries.emplace_back(QueryForm(path), *probe->second, hash,
                                                  AnswerHistory::OfModule().LastAnswered(hash));
    line.order.push_back(&query);
    _tickets.push_back(&query);
    ticketOf.emplace(path, _tickets.size() - 1);
    return _tickets.size() - 1;
}

void PlaceQueries::Start() {
    SharedAnswers& shared = *_answers;
    _startedAt = GetTickCount64();
    if (shared.lines.empty()) return;
    for (PlaceLine& line : shared.lines) {
        place_queries::OrderForAsking(line);
        line.lastAnswerAt.store(_startedAt, std::memory_order_relaxed);
        if (!line.local) shared.elsewhere.push_back(&line);
    }
    std::stable_sort(
        shared.elsewhere.begin(), shared.elsewhere.end(), [](const PlaceLine* a, const PlaceLine* b) {
            return place_queries::LeastRecentlyAnswered(*a) < place_queries::LeastRecentlyAnswered(*b);
        });
    // Without the event there is no waiting with a deadline: nothing is asked, every such entry stays.
    shared.allAnswered.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!shared.allAnswered) return;
    for (PlaceLine& line : shared.lines) {
        if (line.local)
            line.started =
                place_queries::StartThread(shared, kQueryThreads, &place_queries::AskOnePlace, &line);
        _waiting = line.started || _waiting;
    }
    // One thread per place to begin with; places that answer send more.
    const std::size_t threads = std::min<std::size_t>(shared.elsewhere.size(), kElsewhereThreads);
    for (std::size_t i = 0; i < threads; ++i) {
        if (!place_queries::StartThread(shared, kElsewhereThreads, &place_queries::AskPlaces, &shared)) break;
        _waiting = _elsewhereAsked = true;
    }
    shared.ThreadDone();  // the command's own count: every thread is started
}

void PlaceQueries::Wait(std::chrono::milliseconds answerTime) {
    SharedAnswers& shared = *_answers;
    const auto limit = static_cast<unsigned long long>(std::max<long long>(answerTime.count(), 0));
    // Until the deadline for the places elsewhere, and for each local disk
    // still asking until it has been silent for as long: after a wait that
    // ran out, waits again only if a local disk has answered meanwhile.
    std::size_t localAnswersBefore = 0;
    for (bool waited = false; _waiting; waited = true) {
        unsigned long long until = _elsewhereAsked ? _startedAt + limit : 0;
        std::size_t answersNow = 0;
        for (const PlaceLine& line : shared.lines) {
            if (!line.started) continue;
            const std::size_t answered = line.answered.load(std::memory_order_relaxed);
            answersNow += answered;
            if (answered < line.order.size())
                until = std::max(until, line.lastAnswerAt.load(std::memory_order_relaxed) + limit);
        }
        const unsigned long long now = GetTickCount64();
        if (now >= until || (waited && answersNow == localAnswersBefore)) break;
        localAnswersBefore = answersNow;
        if (WaitForSingleObject(shared.allAnswered.get(), static_cast<DWORD>(until - now)) != WAIT_TIMEOUT)
            break;
    }
    _answered.reserve(_tickets.size());
    for (const Query* query : _tickets) _answered.push_back(query->answer.load(std::memory_order_acquire));
    // Answers from here on are thrown away, so the threads stop asking and the
    // places are free again soon for the next pass.
    shared.closed.store(true, std::memory_order_release);

    AnswerHistory& history = AnswerHistory::OfModule();
    const unsigned pass = history.NextPass();
    std::vector<std::pair<std::size_t, unsigned>> lastAnswered;
    lastAnswered.reserve(_tickets.size());
    for (std::size_t i = 0; i < _tickets.size(); ++i) {
        const bool answered = _answered[i] != PathPresence::NoAnswer;
        lastAnswered.emplace_back(_tickets[i]->hash, answered ? pass : _tickets[i]->lastAnswered);
    }
    history.Replace(std::move(lastAnswered));
}

PathPresence PlaceQueries::Answer(std::size_t ticket) const {
    return ticket < _answered.size() ? _answered[ticket] : PathPresence::NoAnswer;
}
