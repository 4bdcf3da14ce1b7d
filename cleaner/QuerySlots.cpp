/*
 * Counts each pool's query threads by interlocked operations instead of a lock; every successful
 * Take needs one Give on the same pool.
 */
#include "QuerySlots.h"

#include "PlaceQueries.h"

#include <windows.h>

#include <type_traits>

namespace {

// Its lifetime is the reason it exists; see PlacesInFlight.
constinit QuerySlots querySlots;
static_assert(std::is_trivially_destructible_v<QuerySlots>,
              "nothing may run for it at process exit or unload");

long Limit(SlotPool pool) noexcept {
    return pool == SlotPool::LocalDisks ? kLocalDiskThreads : kElsewhereThreads;
}

int Index(SlotPool pool) noexcept {
    return pool == SlotPool::LocalDisks ? 0 : 1;
}

}  // namespace

QuerySlots& QuerySlots::OfModule() noexcept {
    return querySlots;
}

bool QuerySlots::Take(SlotPool pool, long keptFree) noexcept {
    volatile long& counter = _taken[Index(pool)];
    const long limit = Limit(pool) - keptFree;
    // Of 12 slots with 2 kept free, the tenth is the last given. When another thread changed the
    // counter first, the value it left is tested against the limit again.
    for (long taken = counter; taken < limit;) {
        const long seen = InterlockedCompareExchange(&counter, taken + 1, taken);
        if (seen == taken) return true;
        taken = seen;
    }
    return false;
}

void QuerySlots::Give(SlotPool pool) noexcept {
    InterlockedDecrement(&_taken[Index(pool)]);
}

long QuerySlots::Taken(SlotPool pool) const noexcept {
    return _taken[Index(pool)];
}

// Two separate reads, so the sum may mix two moments.
long QuerySlots::Taken() const noexcept {
    return _taken[0] + _taken[1];
}
