#include "PlaceQueries.h"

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

/// One place's line of queries: what its thread asks, in order, and what it
/// has answered so far.
struct PlaceLine {
    std::wstring place;
    std::wstring root;                  ///< the paths' reachability root
    std::vector<std::wstring> forms;    ///< what is asked, in order; fixed before its thread starts
    std::vector<PathPresence> answers;  ///< one per path; [i] is written before `answered` passes i
    std::atomic<std::size_t> answered{0};
    InFlightLink link;
    SharedAnswers* shared = nullptr;
    HMODULE module = nullptr;  ///< the thread's own reference to the module it runs in

    /// Asks the place's paths one after another, as a pass asks a list's.
    /// Everything is allocated beforehand: on a thread whose memory runs out
    /// even throwing would end the process.
    void AskAll() noexcept {
        PlaceProbe probe(root);
        for (std::size_t i = 0; i < forms.size(); ++i) {
            answers[i] = probe.Ask(forms[i]);
            answered.store(i + 1, std::memory_order_release);
        }
    }
};

/// The answers of one command, shared by the command and the threads asking
/// for it; the last of them to let go frees it. Nothing else reaches it.
class SharedAnswers {
public:
    std::vector<std::unique_ptr<PlaceLine>> lines;  ///< fixed once asking starts
    OwnedHandle allAnswered;                        ///< manual-reset: no thread is left asking

    void AddReference() noexcept { _references.fetch_add(1, std::memory_order_relaxed); }
    /// Takes back a reference whose thread never started; the command's own
    /// keeps the count above zero.
    void TakeBackReference() noexcept { _references.fetch_sub(1, std::memory_order_relaxed); }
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

DWORD WINAPI AskPlace(void* parameter) {
    auto* line = static_cast<PlaceLine*>(parameter);
    const HMODULE module = line->module;
    line->AskAll();
    SharedAnswers* shared = line->shared;
    // Out of the memory first, so that a pass which sees every answer in asks this place again.
    PlacesInFlight::OfModule().Release(line->link);
    shared->ThreadDone();
    shared->Release();  // may free the line
    // Never returns into the module, which may go with this call when the
    // editor has unloaded it meanwhile.
    FreeLibraryAndExitThread(module, 0);
}

// Queries need little stack; a small reservation keeps many stuck places from
// taking much of a 32-bit address space.
constexpr SIZE_T kStackReservation = SIZE_T{256} * 1024;

/// Starts the thread that asks `line`'s place; false when that place is still
/// being asked by an earlier pass, or no thread could be started.
bool StartAsking(SharedAnswers& shared, PlaceLine& line) {
    line.link.place = &line.place;
    PlacesInFlight& inFlight = PlacesInFlight::OfModule();
    if (!inFlight.Claim(line.link)) return false;
    // The thread's own reference: the module stays mapped until the thread
    // has returned from its last query, even if the editor unloads it first.
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&AskPlace),
                            &module)) {
        inFlight.Release(line.link);
        return false;
    }
    line.module = module;
    line.shared = &shared;
    shared.AddReference();
    shared.ThreadStarting();
    const HANDLE thread = CreateThread(nullptr, kStackReservation, &AskPlace, &line,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        shared.ThreadDone();
        shared.TakeBackReference();
        FreeLibrary(module);
        inFlight.Release(line.link);
        return false;
    }
    // Never waited for beyond the deadline, never ended from outside.
    CloseHandle(thread);
    return true;
}

}  // namespace

}  // namespace place_queries

using place_queries::PlaceLine;
using place_queries::SharedAnswers;

PlaceQueries::PlaceQueries() : _answers(new SharedAnswers) {}

PlaceQueries::~PlaceQueries() {
    _answers->Release();
}

std::size_t PlaceQueries::Add(const std::wstring& path) {
    if (const auto known = _ticketOfPath.find(path); known != _ticketOfPath.end()) return known->second;
    const std::wstring place = QueryPlace(path);
    auto& lines = _answers->lines;
    auto line = std::find_if(lines.begin(), lines.end(), [&](const std::unique_ptr<PlaceLine>& known) {
        return SameRoot(known->place, place);
    });
    if (line == lines.end()) {
        lines.push_back(std::make_unique<PlaceLine>());
        lines.back()->place = place;
        lines.back()->root = ReachabilityRoot(path);
        line = lines.end() - 1;
    }
    PlaceLine& target = **line;
    target.answers.push_back(PathPresence::NoAnswer);
    target.forms.push_back(QueryForm(path));
    _tickets.push_back({static_cast<std::size_t>(line - lines.begin()), target.forms.size() - 1});
    _ticketOfPath.emplace(path, _tickets.size() - 1);
    return _tickets.size() - 1;
}

void PlaceQueries::Start() {
    SharedAnswers& shared = *_answers;
    _answeredByDeadline.assign(shared.lines.size(), 0);
    _startedAt = GetTickCount64();
    if (shared.lines.empty()) return;
    // Without the event there is no waiting with a deadline: nothing is asked, every such entry stays.
    shared.allAnswered.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!shared.allAnswered) return;
    for (const std::unique_ptr<PlaceLine>& line : shared.lines) {
        _waiting = place_queries::StartAsking(shared, *line) || _waiting;
    }
    shared.ThreadDone();  // the command's own count: every thread is started
}

void PlaceQueries::Wait(std::chrono::milliseconds answerTime) {
    if (_waiting) {
        const unsigned long long elapsed = GetTickCount64() - _startedAt;
        const auto limit = static_cast<unsigned long long>(std::max<long long>(answerTime.count(), 0));
        WaitForSingleObject(_answers->allAnswered.get(),
                            elapsed < limit ? static_cast<DWORD>(limit - elapsed) : 0);
    }
    for (std::size_t i = 0; i < _answeredByDeadline.size(); ++i) {
        _answeredByDeadline[i] = _answers->lines[i]->answered.load(std::memory_order_acquire);
    }
}

PathPresence PlaceQueries::Answer(std::size_t ticket) const {
    const Ticket& at = _tickets[ticket];
    if (at.line >= _answeredByDeadline.size() || at.index >= _answeredByDeadline[at.line])
        return PathPresence::NoAnswer;
    return _answers->lines[at.line]->answers[at.index];
}

std::wstring QueryPlace(const std::wstring& path) {
    std::wstring root = ReachabilityRoot(path);
    if (!root.empty()) return root;
    // "\\?\" or "\\.\" and the component after it.
    const std::size_t end = path.find_first_of(L"\\/", 4);
    return path.substr(0, end == std::wstring::npos ? path.size() : end);
}
