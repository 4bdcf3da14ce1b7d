#pragma once

#include <cstddef>
#include <utility>
#include <vector>

/// When each path of the last pass was last answered, so that the next pass
/// asks first what has waited longest: a place too slow to answer a whole
/// list in one pass then gets through it over a few (the answers themselves
/// are never reused; an older one may be stale).
///
/// Module-wide on purpose, like PlacesInFlight, and only ever touched by the
/// thread that runs the command, never by a query thread. Bounded by the
/// last pass's list: each pass replaces it with its own paths. Paths are kept
/// as hashes of their text; two that collide only share an order.
class AnswerHistory {
public:
    static AnswerHistory& OfModule() noexcept;

    /// A new pass's number, above every earlier one's.
    unsigned NextPass() noexcept { return ++_passes; }
    /// The pass that last answered a path of the last pass; 0 for none.
    unsigned LastAnswered(std::size_t pathHash) const noexcept;
    /// Replaces what is kept with one pass's paths: {hash, last answered}.
    void Replace(std::vector<std::pair<std::size_t, unsigned>> paths);

private:
    unsigned _passes = 0;
    std::vector<std::pair<std::size_t, unsigned>> _lastAnswered;  ///< sorted by hash
};
