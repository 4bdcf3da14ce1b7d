#include "AnswerHistory.h"

#include <algorithm>

namespace {

// No query thread touches it, so it may free its memory at unload and exit.
constinit AnswerHistory answerHistory;

}  // namespace

AnswerHistory& AnswerHistory::OfModule() noexcept {
    return answerHistory;
}

unsigned AnswerHistory::LastAnswered(std::size_t pathHash) const noexcept {
    const auto found = std::lower_bound(_lastAnswered.begin(), _lastAnswered.end(),
                                        std::pair<std::size_t, unsigned>{pathHash, 0});
    return found != _lastAnswered.end() && found->first == pathHash ? found->second : 0;
}

void AnswerHistory::Replace(std::vector<std::pair<std::size_t, unsigned>> paths) {
    std::sort(paths.begin(), paths.end());
    _lastAnswered = std::move(paths);
}
