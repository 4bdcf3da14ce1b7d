#include "AnswerHistory.h"

#include "SlimLocks.h"

#include <algorithm>

namespace {

// No query thread touches it, so it may free its memory at unload and exit.
constinit AnswerHistory answerHistory;

template <typename Value>
const std::pair<std::size_t, Value>* Find(const std::vector<std::pair<std::size_t, Value>>& sorted,
                                          std::size_t hash) noexcept {
    const auto found = std::lower_bound(sorted.begin(), sorted.end(), hash,
                                        [](const auto& kept, std::size_t key) { return kept.first < key; });
    return found != sorted.end() && found->first == hash ? &*found : nullptr;
}

template <typename Value>
void SortByHash(std::vector<std::pair<std::size_t, Value>>& values) {
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

AnswerHistory& AnswerHistory::OfModule() noexcept {
    return answerHistory;
}

unsigned AnswerHistory::NextPass() noexcept {
    const ExclusiveLock locked(_lock);
    return ++_passes;
}

unsigned AnswerHistory::LastAnswered(std::size_t pathHash) const noexcept {
    const SharedLock locked(_lock);
    const auto* found = Find(_lastAnswered, pathHash);
    return found ? found->second : 0;
}

std::optional<unsigned> AnswerHistory::AnswerTime(std::size_t placeHash) const noexcept {
    const SharedLock locked(_lock);
    if (const auto* found = Find(_answerTimes, placeHash)) return found->second;
    return std::nullopt;
}

unsigned AnswerHistory::CaughtUp(std::size_t placeHash) const noexcept {
    const SharedLock locked(_lock);
    const auto* found = Find(_caughtUp, placeHash);
    return found ? found->second : 0;
}

std::optional<PathPresence> AnswerHistory::FoundThere(std::size_t pathHash) const noexcept {
    const SharedLock locked(_lock);
    if (const auto* found = Find(_foundThere, pathHash)) return found->second;
    return std::nullopt;
}

void AnswerHistory::Replace(Times paths, Times places, Times caughtUp, Found foundThere) {
    // Sorted outside the lock: another command waits only for the swap.
    SortByHash(paths);
    SortByHash(places);
    SortByHash(caughtUp);
    SortByHash(foundThere);
    const ExclusiveLock locked(_lock);
    _lastAnswered.swap(paths);
    _answerTimes.swap(places);
    _caughtUp.swap(caughtUp);
    _foundThere.swap(foundThere);
}
