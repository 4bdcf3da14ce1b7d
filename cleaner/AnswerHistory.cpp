#include "AnswerHistory.h"

#include "SlimLocks.h"

#include <algorithm>

namespace {

// No query thread touches it, so it may free its memory at unload and exit.
constinit AnswerHistory answerHistory;

const std::pair<std::size_t, unsigned>* Find(const AnswerHistory::Times& sorted, std::size_t hash) noexcept {
    const auto found =
        std::lower_bound(sorted.begin(), sorted.end(), std::pair<std::size_t, unsigned>{hash, 0});
    return found != sorted.end() && found->first == hash ? &*found : nullptr;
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

void AnswerHistory::Replace(Times paths, Times places) {
    // Sorted outside the lock: another command waits only for the swap.
    std::sort(paths.begin(), paths.end());
    std::sort(places.begin(), places.end());
    const ExclusiveLock locked(_lock);
    _lastAnswered.swap(paths);
    _answerTimes.swap(places);
}
