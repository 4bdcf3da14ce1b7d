#pragma once

#include "PathProbe.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

/// What the last pass learnt of its paths and places, for the next: when each
/// path was last answered, so that the next pass asks first what has waited
/// longest (a place too slow to answer a whole list in one pass then gets
/// through it over a few); the last pass in which each place answered every
/// path it was asked, since a path new since then has waited no longer than
/// the others and keeps its place in the list's order; and how long each
/// place took to answer, so that no query is started that could not come
/// back before the deadline. Of the answers themselves only one kind is
/// kept, for one pass: that a path was there, where its place did not get
/// through all its paths, so that the next pass finishes what that one began
/// instead of asking it all again. It only ever keeps an entry: an answer
/// that drops one is never reused, since a path may come back.
///
/// Module-wide on purpose, like PlacesInFlight, and only ever touched by
/// threads that run the command, never by a query thread; two commands on two
/// editor threads take its lock in turn. Bounded by the last pass's lists:
/// each pass replaces it with its own paths and places. Both are kept as
/// hashes of their text; two that collide only share an order or a time.
class AnswerHistory {
public:
    using Times = std::vector<std::pair<std::size_t, unsigned>>;      ///< {hash, value}, any order
    using Found = std::vector<std::pair<std::size_t, PathPresence>>;  ///< {path hash, File or Directory}

    static AnswerHistory& OfModule() noexcept;

    /// A new pass's number, above every earlier one's.
    unsigned NextPass() noexcept;
    /// The pass that last answered a path of the last pass; 0 for none.
    unsigned LastAnswered(std::size_t pathHash) const noexcept;
    /// How long a place of the last pass took to answer (milliseconds, the
    /// mean of its answers); none when it has never answered.
    std::optional<unsigned> AnswerTime(std::size_t placeHash) const noexcept;
    /// The last pass in which a place of the last pass answered every path
    /// it was asked; 0 for none.
    unsigned CaughtUp(std::size_t placeHash) const noexcept;
    /// What the last pass found a path to be, where its place did not
    /// answer every path in that pass: File or Directory; none otherwise.
    std::optional<PathPresence> FoundThere(std::size_t pathHash) const noexcept;
    /// Replaces what is kept with one pass's: {path hash, last answered},
    /// {place hash, answer time} for the places that have answered,
    /// {place hash, pass caught up} for those that ever did, and the paths
    /// found there on places it did not get through.
    void Replace(Times paths, Times places, Times caughtUp = {}, Found foundThere = {});

private:
    mutable SRWLOCK _lock = SRWLOCK_INIT;
    unsigned _passes = 0;
    Times _lastAnswered;  ///< sorted by hash
    Times _answerTimes;   ///< sorted by hash
    Times _caughtUp;      ///< sorted by hash
    Found _foundThere;    ///< sorted by hash
};
