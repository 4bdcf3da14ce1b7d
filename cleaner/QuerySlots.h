#pragma once

/// The two kinds of place a query thread may ask, each with slots of its own,
/// so that neither can shut the other out however many of its places hang.
enum class SlotPool : char {
    LocalDisks,  ///< drive letters until their type is known, then the local fixed and RAM disks
    Elsewhere,   ///< servers, devices, and drive letters that are not local disks
};

/// The module's query threads, counted per pool so that no list, however
/// many places it names, can start more than a fixed number of them at once
/// (kLocalDiskThreads, kElsewhereThreads). Module-wide and trivially
/// destructible for the reasons PlacesInFlight gives.
class QuerySlots {
public:
    static QuerySlots& OfModule() noexcept;

    /// Takes a slot of `pool` if, once taken, at least `keptFree` of its slots stay free.
    bool Take(SlotPool pool, long keptFree = 0) noexcept;
    void Give(SlotPool pool) noexcept;
    /// Slots taken now, of one pool or of both.
    long Taken(SlotPool pool) const noexcept;
    long Taken() const noexcept;

private:
    volatile long _taken[2] = {};
};
