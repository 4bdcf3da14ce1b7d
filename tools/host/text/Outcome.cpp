#include "text/Outcome.h"

#include "text/PathText.h"
#include "text/ShownText.h"

#include <utility>

Phrase UndoPhrase(const UndoFile& undo) {
    const std::string path = ShownText(undo.path);
    if (!IsFile(undo.path)) return Phrase{Message::UndoGone, {{"path", path}}};
    return Phrase{undo.force ? Message::UndoRestoreForce : Message::UndoRestore, {{"path", path}}};
}

std::string UndoLine(const UndoFile& undo, Language language) {
    return Said(UndoPhrase(undo), language);
}

Phrase TheListsWereIn(const std::wstring& asTheyWere, Message when) {
    return Phrase{when, {{"path", ShownText(asTheyWere)}}};
}

Phrase HowToUndo(Phrase said, const UndoFile& undo, Message how) {
    return Phrase{how, {}, {{"said", std::move(said)}, {"undo", UndoPhrase(undo)}}};
}

Phrase WhereTheListsWere(const UndoFile& undo, Message how) {
    return HowToUndo(TheListsWereIn(undo.path), undo, how);
}
