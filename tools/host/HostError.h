#pragma once

#include <stdexcept>
#include <string>

/// A failure that ends the run with exit code 1: the module could not be
/// driven, or a backup could not be read or written. The text is UTF-8 and
/// says what was left unchanged.
class HostFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A failure after the lists were changed (exit code 4): the text says so,
/// names the backup of the lists as they were and gives the line that
/// undoes the change, or says why there is none.
class ChangedThenFailed : public HostFailure {
public:
    using HostFailure::HostFailure;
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
