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

/// A command line the tool does not understand: exit code 2, with the usage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
