#include "text/HostError.h"

std::string FailureText(const HostFailure& failure, Language language) {
    const Phrase& what = failure.Told();
    if (failure.ExitCode() != kExitFailed || failure.Left() == ListsLeft::Changed)
        return Said(what, language);
    const Message ending =
        failure.Left() == ListsLeft::PutBack ? Message::PutBackNothingChanged : Message::NothingChanged;
    return Said(Phrase{ending, {}, {{"what", what}}}, language);
}

Phrase PhraseOf(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const HostFailure*>(&error)) return failure->Told();
    return Phrase{Message::AsGiven, {{"text", error.what()}}};
}

Phrase Series(const std::vector<Phrase>& items, Message joiner) {
    if (items.empty()) return Phrase{Message::AsGiven, {{"text", ""}}};
    Phrase joined = items.front();
    for (std::size_t i = 1; i < items.size(); ++i)
        joined = Phrase{joiner, {}, {{"before", std::move(joined)}, {"next", items[i]}}};
    return joined;
}
