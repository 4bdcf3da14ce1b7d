#pragma once

#include "text/Catalogue.h"
#include "text/Outcome.h"

#include <stdexcept>
#include <string>
#include <string_view>

/// What a failure of exit code 1 left of the lists, known where it failed
/// and carried to the last line, which says it.
enum class ListsLeft {
    Untouched,  ///< nothing was written to them
    PutBack,    ///< a step failed after writing, and all it wrote was put back
    Changed,    ///< they were changed, then a step failed (ChangedThenFailed)
};

/// A failure that ends the run with exit code 1: the module could not be
/// driven, or a backup could not be read or written. The text is UTF-8 and
/// says what failed; FailureText adds what it left of the lists.
class HostFailure : public std::runtime_error {
public:
    explicit HostFailure(const std::string& what, ListsLeft left = ListsLeft::Untouched)
        : HostFailure(what, left, kExitFailed) {}
    ListsLeft Left() const noexcept { return _left; }
    /// The exit code the run ends with: 1, or that of the kind below.
    int ExitCode() const noexcept { return _exitCode; }

protected:
    HostFailure(const std::string& what, ListsLeft left, int exitCode)
        : std::runtime_error(what), _left(left), _exitCode(exitCode) {}

private:
    ListsLeft _left;
    int _exitCode;
};

/// A failure's text as the run's last line gives it. For exit code 1, with
/// what it left of the lists: "...; nothing was changed". The other kinds'
/// own texts say what happened to the lists.
std::string FailureText(const HostFailure& failure);

/// A failure after the lists were changed (exit code 4): the text says so,
/// names the backup of the lists as they were and gives the line that
/// undoes the change, or says why there is none.
class ChangedThenFailed : public HostFailure {
public:
    explicit ChangedThenFailed(const std::string& what)
        : HostFailure(what, ListsLeft::Changed, kExitChangedThenFailed) {}
    /// `what`, then where the lists as they were are and the line that restores them.
    ChangedThenFailed(const std::string& what, const UndoFile& undo, std::string_view how = "to undo")
        : ChangedThenFailed(what + ". " + WhereTheListsWere(undo, how)) {}
};

/// A change to the lists that this tool did not make, found by a command
/// that changes nothing (exit code 5): another program, or a module writing
/// past its preview copy, wrote to them while the command ran.
class ChangedElsewhere : public HostFailure {
public:
    explicit ChangedElsewhere(const std::string& what)
        : HostFailure(what, ListsLeft::Untouched, kExitChangedElsewhere) {}
};

/// A command line the tool does not understand: exit code 2, with the usage.
/// what() is the English; the phrase is said in the tool's language.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(Phrase phrase)
        : std::runtime_error(Said(phrase, Language::English)), _phrase(std::move(phrase)) {}
    const Phrase& Told() const noexcept { return _phrase; }

private:
    Phrase _phrase;
};
