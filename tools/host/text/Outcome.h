#pragma once

#include <string>
#include <string_view>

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
/// that is no longer there, a line saying so instead: no undo is ever shown
/// for a missing file.
std::string UndoLine(const UndoFile& undo);

/// "The lists as they were`when` are in FILE", FILE being `asTheyWere`.
std::string TheListsWereIn(const std::wstring& asTheyWere, std::string_view when = {});
/// "; `how`:" and the undo line of `undo`.
std::string HowToUndo(const UndoFile& undo, std::string_view how);
/// Both: the backup of the lists as they were, and the line that restores it.
std::string WhereTheListsWere(const UndoFile& undo, std::string_view how = "to undo");
