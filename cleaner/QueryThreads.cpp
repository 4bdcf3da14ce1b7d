// The query threads' lifetime. Each thread takes, in this order:
//
//   1. a query slot of its pool (QuerySlots): the module's cap on threads, so
//      that the first thing taken is the one whose lack stops the start at no
//      cost;
//   2. a module reference (GetModuleHandleExW): the module stays mapped until
//      the thread has returned from its last query, even if the editor has
//      unloaded it meanwhile;
//   3. a reference to the command's shared answers: what it asks lives there,
//      and the command may have let go of them long before;
//   4. one count of the command's asking: the command waits, at most until
//      its deadline, for that count to reach zero;
//   5. while it asks one place, that place's in-flight claim (PlacesInFlight),
//      taken and left by the asking itself: the next pass does not ask a place
//      an earlier one still asks.
//
// ThreadHolds takes 1 to 4 for a thread about to start and gives them back,
// in reverse, when it cannot; once the thread runs they are its own, and it
// gives them back in the same reverse order: every claim (before the asking
// count, so a pass that sees every answer in finds its places free), the
// asking count, the shared answers (which may free them), the slot, and last
// the module, with FreeLibraryAndExitThread, so the thread never returns into
// a module that may go with that call.
//
// A thread allocates nothing: everything it asks and answers is made before it
// starts, since on a thread whose memory has run out even throwing would end
// the process.

#include "QueryThreads.h"

CountedAnswers::~CountedAnswers() {
    if (_allDone) CloseHandle(_allDone);
}

bool CountedAnswers::PrepareWaiting() noexcept {
    if (!_allDone) _allDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return _allDone != nullptr;
}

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

}  // namespace

/// Holds 1 to 4 of the protocol at the top of the file for a thread about to
/// start, and gives back what it holds unless handed over to the thread.
class ThreadHolds {
public:
    ThreadHolds(CountedAnswers& answers, SlotPool pool) noexcept : _answers(answers), _pool(pool) {}
    ~ThreadHolds() {
        if (_held >= 3) {
            _answers.ThreadDone();
            _answers.Release();  // never the last: whoever starts a thread holds a reference
        }
        if (_held >= 2) FreeLibrary(_module);
        if (_held >= 1) QuerySlots::OfModule().Give(_pool);
    }
    ThreadHolds(const ThreadHolds&) = delete;
    ThreadHolds& operator=(const ThreadHolds&) = delete;

    bool Take(long keptFree) noexcept {
        if (!QuerySlots::OfModule().Take(_pool, keptFree)) return false;
        _held = 1;
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                reinterpret_cast<LPCWSTR>(&ThisModule), &_module))
            return false;
        _held = 2;
        _answers.AddReference();
        _answers.ThreadStarting();
        _held = 3;
        return true;
    }
    void HandOver() noexcept { _held = 0; }

private:
    CountedAnswers& _answers;
    SlotPool _pool;
    HMODULE _module = nullptr;
    int _held = 0;
};

bool StartQueryThread(CountedAnswers& answers, SlotPool pool, long keptFree, LPTHREAD_START_ROUTINE routine,
                      void* parameter) noexcept {
    if (!answers.AllDone()) return false;
    ThreadHolds holds(answers, pool);
    if (!holds.Take(keptFree)) return false;
    const HANDLE thread = CreateThread(nullptr, kStackReservation, routine, parameter,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) return false;
    holds.HandOver();
    // Never waited for beyond the deadline, never ended from outside.
    CloseHandle(thread);
    return true;
}

void EndQueryThread(CountedAnswers& answers, SlotPool pool) noexcept {
    const HMODULE module = ThisModule();
    answers.ThreadDone();
    answers.Release();  // may free what the thread asked
    QuerySlots::OfModule().Give(pool);
    FreeLibraryAndExitThread(module, 0);
}
