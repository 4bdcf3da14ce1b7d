#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

/// A place's entry in the module's memory of places being asked: it lives in
/// the place's line of queries, which the threads asking it keep alive until
/// the last of them has let go of the entry.
struct InFlightLink {
    const std::wstring* place = nullptr;
    std::size_t hash = 0;  ///< RootHash of the place
    int askers = 0;        ///< threads asking through this entry; guarded by the memory's lock
    InFlightLink* next = nullptr;
};

/// The places whose queries, started by one pass, have not all returned yet.
///
/// This is module-wide state, beyond the module's two values, on purpose: a
/// server that hangs must not be asked again by the next pass, which would
/// keep the editor waiting for it once more and leave one more thread of ours
/// blocked on it each time the command runs. A place stays here exactly as
/// long as a thread is asking it. It never holds more places than there are
/// query threads (QuerySlots), so looking one up is a short walk.
///
/// Trivially destructible and constant-initialised: at process exit the
/// threads still asking have been ended by the system mid-query, so nothing
/// may touch their entries or wait for the lock one of them may hold; at
/// unload it is empty, because each thread holds the module until it has
/// taken its entry out.
class PlacesInFlight {
public:
    /// The module's one memory of places in flight.
    static PlacesInFlight& OfModule() noexcept;

    /// Counts one more thread asking through `link`, entering it for its place
    /// if it is not in yet; false, changing nothing, when that place (compared
    /// as the platform compares roots) is in flight through another entry, an
    /// earlier pass's.
    bool Join(InFlightLink& link) noexcept;
    /// Counts one thread fewer; the last takes the entry out.
    void Leave(InFlightLink& link) noexcept;
    /// How many places are in flight now.
    std::size_t Count() const noexcept;

private:
    mutable SRWLOCK _lock = SRWLOCK_INIT;
    InFlightLink* _first = nullptr;
};
