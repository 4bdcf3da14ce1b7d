#pragma once

#include "QuerySlots.h"

#include <windows.h>

#include <atomic>

class CountedAnswers;
[[noreturn]] void EndQueryThread(CountedAnswers& answers, SlotPool pool) noexcept;

/// What the threads asking for one command share with it: the last of them
/// to let go of it frees it, and the command can wait, up to its deadline,
/// until none is left asking. What is asked and answered lies in the class
/// made from it; how the threads and their holds come and go lies here.
class CountedAnswers {
public:
    CountedAnswers() noexcept = default;
    CountedAnswers(const CountedAnswers&) = delete;
    CountedAnswers& operator=(const CountedAnswers&) = delete;

    /// Makes the event the command waits on; false when it cannot, and then
    /// nothing may be started (there would be no waiting with a deadline).
    bool PrepareWaiting() noexcept;
    /// Signalled once every started thread has asked all it will ask and the
    /// command has said it starts no more.
    HANDLE AllDone() const noexcept { return _allDone; }
    /// The command's own count of the asking: every thread is started.
    void StartedAll() noexcept { ThreadDone(); }

    void AddReference() noexcept { _references.fetch_add(1, std::memory_order_relaxed); }
    /// The last to let go frees the object.
    void Release() noexcept {
        if (_references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

protected:
    virtual ~CountedAnswers();

private:
    friend class ThreadHolds;
    friend void EndQueryThread(CountedAnswers& answers, SlotPool pool) noexcept;

    void ThreadStarting() noexcept { _asking.fetch_add(1, std::memory_order_relaxed); }
    void ThreadDone() noexcept {
        if (_asking.fetch_sub(1, std::memory_order_acq_rel) == 1 && _allDone) SetEvent(_allDone);
    }

    std::atomic<long> _references{1};  ///< the creator's, given back with Release
    std::atomic<long> _asking{1};      ///< the command's own until StartedAll
    HANDLE _allDone = nullptr;         ///< manual-reset
};

/// Starts a thread running `routine(parameter)` that holds, until it ends
/// with EndQueryThread: a slot of `pool` (taken only if `keptFree` stay free),
/// the module, a reference to `answers` and one count of their asking. False,
/// holding nothing, when any of them or the thread cannot be had.
bool StartQueryThread(CountedAnswers& answers, SlotPool pool, long keptFree, LPTHREAD_START_ROUTINE routine,
                      void* parameter) noexcept;

/// Ends a thread StartQueryThread started, giving back what it holds: the
/// thread must have let go of every place it claimed first.
[[noreturn]] void EndQueryThread(CountedAnswers& answers, SlotPool pool) noexcept;
