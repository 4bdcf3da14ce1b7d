#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

/// What the last pass learnt of its paths and places, for the next: when each
/// path was last answered, so that the next pass asks first what has waited
/// longest (a place too slow to answer a whole list in one pass then gets
/// through it over a few), and how long each place took to answer, so that no
/// query is started that could not come back before the deadline. The
/// answers themselves are never reused; an older one may be stale.
///
/// Module-wide on purpose, like PlacesInFlight, and only ever touched by
/// threads that run the command, never by a query thread; two commands on two
/// editor threads take its lock in turn. Bounded by the last pass's lists:
/// each pass replaces it with its own paths and places. Both are kept as
/// hashes of their text; two that collide only share an order or a time.
class AnswerHistory {
public:
    using Times = std::vector<std::pair<std::size_t, unsigned>>;  ///< {hash, value}, any order

    static AnswerHistory& OfModule() noexcept;

    /// A new pass's number, above every earlier one's.
    unsigned NextPass() noexcept;
    /// The pass that last answered a path of the last pass; 0 for none.
    unsigned LastAnswered(std::size_t pathHash) const noexcept;
    /// How long a place of the last pass took to answer (milliseconds, the
    /// mean of its answers); none when it has never answered.
    std::optional<unsigned> AnswerTime(std::size_t placeHash) const noexcept;
    /// Replaces what is kept with one pass's: {path hash, last answered} and
    /// {place hash, answer time} for the places that have answered.
    void Replace(Times paths, Times places);

private:
    mutable SRWLOCK _lock = SRWLOCK_INIT;
    unsigned _passes = 0;
    Times _lastAnswered;  ///< sorted by hash
    Times _answerTimes;   ///< sorted by hash
};
