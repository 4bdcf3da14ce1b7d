#pragma once

#include <stdexcept>
#include <string>

/// What a failure of exit code 1 left of the lists, known where it failed
/// and carried to the last line, which says it.
enum class ListsLeft {
    Untouched,  ///< nothing was written to them
    PutBack,    ///< a step failed after writing, and all it wrote was put back
    Changed,    ///< they were changed, then a step failed (ChangedThenFailed)
};

/// A failure that ends the run with exit code 1: the module could not be
/// driven, or a backup could not be read or written. The text is UTF-8 and
/// says what failed; the lists were not changed (FailureText says so).
class HostFailure : public std::runtime_error {
public:
    explicit HostFailure(const std::string& what, ListsLeft left = ListsLeft::Untouched)
        : std::runtime_error(what), _left(left) {}
    ListsLeft Left() const noexcept { return _left; }

private:
    ListsLeft _left;
};

/// A failure's text as the run's last line gives it, with what it left of
/// the lists: "...; nothing was changed". A ChangedThenFailed's own text
/// says that they changed, and how to undo it.
std::string FailureText(const HostFailure& failure);

/// A failure after the lists were changed (exit code 4): the text says so,
/// names the backup of the lists as they were and gives the line that
/// undoes the change, or says why there is none.
class ChangedThenFailed : public HostFailure {
public:
    explicit ChangedThenFailed(const std::string& what) : HostFailure(what, ListsLeft::Changed) {}
};

/// A change to the lists that this tool did not make, found by a command
/// that changes nothing (exit code 5): another program, or a module writing
/// past its preview copy, wrote to them while the command ran.
class ChangedElsewhere : public HostFailure {
public:
    using HostFailure::HostFailure;
};

/// A command line the tool does not understand: exit code 2, with the usage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
