#pragma once

#include "text/Catalogue.h"
#include "text/Outcome.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// What a failure of exit code 1 left of the lists, known where it failed
/// and carried to the last line, which says it.
enum class ListsLeft {
    Untouched,  ///< nothing was written to them
    PutBack,    ///< a step failed after writing, and all it wrote was put back
    Changed,    ///< they were changed, then a step failed (ChangedThenFailed)
};

/// A failure that ends the run with exit code 1: the module could not be
/// driven, or a backup could not be read or written. The phrase says what
/// failed, in the tool's language; what() is its English, for logs and
/// tests. FailureText adds what it left of the lists.
class HostFailure : public std::runtime_error {
public:
    explicit HostFailure(Phrase phrase, ListsLeft left = ListsLeft::Untouched)
        : HostFailure(std::move(phrase), left, kExitFailed) {}
    ListsLeft Left() const noexcept { return _left; }
    /// The exit code the run ends with: 1, or that of the kind below.
    int ExitCode() const noexcept { return _exitCode; }
    const Phrase& Told() const noexcept { return _phrase; }

protected:
    HostFailure(Phrase phrase, ListsLeft left, int exitCode)
        : std::runtime_error(Said(phrase, Language::English)),
          _phrase(std::move(phrase)),
          _left(left),
          _exitCode(exitCode) {}

private:
    Phrase _phrase;
    ListsLeft _left;
    int _exitCode;
};

/// A failure's text as the run's last line gives it, in `language`. For exit
/// code 1, with what it left of the lists: "...; nothing was changed". The
/// other kinds' own texts say what happened to the lists.
std::string FailureText(const HostFailure& failure, Language language);

/// What `error` says, as a phrase: a failure's own, or the text of any other
/// exception (std::bad_alloc) as it gives it.
Phrase PhraseOf(const std::exception& error);

/// `items` joined by `joiner` ("{before}; {next}"), in their order; none: an empty text.
Phrase Series(const std::vector<Phrase>& items, Message joiner);

/// A failure after the lists were changed (exit code 4): the text says so,
/// names the backup of the lists as they were and gives the line that
/// undoes the change, or says why there is none.
class ChangedThenFailed : public HostFailure {
public:
    explicit ChangedThenFailed(Phrase phrase)
        : HostFailure(std::move(phrase), ListsLeft::Changed, kExitChangedThenFailed) {}
    /// `what`, then where the lists as they were are and the line that
    /// restores them, introduced by `how` (Message::ToUndo and its kin).
    ChangedThenFailed(Phrase what, const UndoFile& undo, Message how = Message::ToUndo)
        : ChangedThenFailed(Phrase{Message::ThenTheListsWere,
                                   {},
                                   {{"what", std::move(what)}, {"where", WhereTheListsWere(undo, how)}}}) {}
};

/// A change to the lists that this tool did not make, found by a command
/// that changes nothing (exit code 5): another program, or a module writing
/// past its preview copy, wrote to them while the command ran.
class ChangedElsewhere : public HostFailure {
public:
    explicit ChangedElsewhere(Phrase phrase)
        : HostFailure(std::move(phrase), ListsLeft::Untouched, kExitChangedElsewhere) {}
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
