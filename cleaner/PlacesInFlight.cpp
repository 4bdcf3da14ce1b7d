/*
 * Keeps the places being asked in a linked list threaded through the callers' own links, so
 * joining and leaving allocate nothing; one lock guards it all.
 */
#include "PlacesInFlight.h"

#include "PathForms.h"
#include "SlimLocks.h"

#include <type_traits>

namespace {

// Its lifetime is the reason it exists; see the class comments.
constinit PlacesInFlight placesInFlight;
static_assert(std::is_trivially_destructible_v<PlacesInFlight>,
              "nothing may run for it at process exit or unload");

}  // namespace

PlacesInFlight& PlacesInFlight::OfModule() noexcept {
    return placesInFlight;
}

bool PlacesInFlight::Join(InFlightLink& link) noexcept {
    const ExclusiveLock locked(_lock);
    // A link that already has askers is in the list, so only its first asker searches for a rival
    // entry.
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
    // Reached by the last asker only: of three, two just count down. Walking by pointer to pointer
    // lets the head be unlinked like any other entry.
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
