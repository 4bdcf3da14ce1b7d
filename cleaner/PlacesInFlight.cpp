#include "PlacesInFlight.h"

#include "PathForms.h"

#include <type_traits>

namespace {

// Their lifetime is the reason they exist; see the class comments.
constinit PlacesInFlight placesInFlight;
constinit QuerySlots querySlots;
static_assert(std::is_trivially_destructible_v<PlacesInFlight> &&
                  std::is_trivially_destructible_v<QuerySlots>,
              "nothing may run for them at process exit or unload");

class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK& lock) noexcept : _lock(lock) { AcquireSRWLockExclusive(&_lock); }
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&_lock); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    SRWLOCK& _lock;
};

}  // namespace

PlacesInFlight& PlacesInFlight::OfModule() noexcept {
    return placesInFlight;
}

bool PlacesInFlight::Join(InFlightLink& link) noexcept {
    const ExclusiveLock locked(_lock);
    if (link.askers == 0) {
        for (const InFlightLink* known = _first; known; known = known->next) {
            if (known->hash == link.hash && SameTextIgnoringCase(*known->place, *link.place)) return false;
        }
        link.next = _first;
        _first = &link;
    }
    ++link.askers;
    return true;
}

void PlacesInFlight::Leave(InFlightLink& link) noexcept {
    const ExclusiveLock locked(_lock);
    if (--link.askers > 0) return;
    for (InFlightLink** at = &_first; *at; at = &(*at)->next) {
        if (*at == &link) {
            *at = link.next;
            break;
        }
    }
    link.next = nullptr;
}

std::size_t PlacesInFlight::Count() const noexcept {
    const ExclusiveLock locked(_lock);
    std::size_t count = 0;
    for (const InFlightLink* known = _first; known; known = known->next) ++count;
    return count;
}

QuerySlots& QuerySlots::OfModule() noexcept {
    return querySlots;
}

bool QuerySlots::Take(long limit) noexcept {
    for (long taken = _taken; taken < limit;) {
        const long seen = InterlockedCompareExchange(&_taken, taken + 1, taken);
        if (seen == taken) return true;
        taken = seen;
    }
    return false;
}

void QuerySlots::Give() noexcept {
    InterlockedDecrement(&_taken);
}

long QuerySlots::Taken() const noexcept {
    return _taken;
}
