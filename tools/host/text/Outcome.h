#pragma once

#include "text/Catalogue.h"

#include <string>

// How a command ends: its exit code, and the words that tell how to undo a
// change. Written once here, for every command and the guard around the module.

/// Exit codes, as the usage text documents them; the program returns them as int.
enum ExitCode : int {
    kExitDone = 0,
    kExitFailed = 1,
    kExitUsage = 2,
    kExitRefused = 3,
    kExitChangedThenFailed = 4,
    kExitChangedElsewhere = 5,
};

/// A backup that puts the lists back as they were.
struct UndoFile {
    std::wstring path;
    /// A restore of it would refuse without --force (no record, or the lists
    /// stand other than its record says).
    bool force = false;
};

/// The command line that restores `undo`, as a line of output. For a file
/// that is no longer there (when the phrase is made), a line saying so
/// instead: no undo is ever shown for a missing file.
Phrase UndoPhrase(const UndoFile& undo);
std::string UndoLine(const UndoFile& undo, Language language);

/// "The lists as they were are in FILE", FILE being `asTheyWere`; `when`
/// says which lists (Message::ListsBeforeRestoreIn).
Phrase TheListsWereIn(const std::wstring& asTheyWere, Message when = Message::ListsWereIn);
/// `said`, then `how` ("; to undo:") and the undo line of `undo`.
Phrase HowToUndo(Phrase said, const UndoFile& undo, Message how);
/// Both: the backup of the lists as they were, and the line that restores it.
Phrase WhereTheListsWere(const UndoFile& undo, Message how = Message::ToUndo);
