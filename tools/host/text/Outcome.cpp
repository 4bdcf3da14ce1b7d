#include "text/Outcome.h"

#include "text/PathText.h"
#include "text/ShownText.h"

std::string UndoLine(const UndoFile& undo) {
    if (!IsFile(undo.path)) {
        return "  (none: the backup " + ShownText(undo.path) +
               " is no longer there, removed by another program or by hand)\n";
    }
    return std::string("  lumvane-host restore ") + (undo.force ? "--force " : "") + "\"" +
           ShownText(undo.path) + "\"\n";
}

std::string TheListsWereIn(const std::wstring& asTheyWere, std::string_view when) {
    return "The lists as they were" + std::string(when) + " are in " + ShownText(asTheyWere);
}

std::string HowToUndo(const UndoFile& undo, std::string_view how) {
    return "; " + std::string(how) + ":\n" + UndoLine(undo);
}

std::string WhereTheListsWere(const UndoFile& undo, std::string_view how) {
    return TheListsWereIn(undo.path) + HowToUndo(undo, how);
}
