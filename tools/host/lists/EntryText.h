#pragma once

#include "ZRegistry.h"

#include <string>

// A list value read as the module reads it (EntryFromValue): what the
// answers, the verdicts and the tests take an entry's text from.

/// The text of an entry as the module reads it: the stored text up to its first zero.
std::wstring EntryText(const zvk::ZNamedValue& value);

/// Whether `value` holds an entry for the module: it reads the list up to the
/// first value that is missing or holds no data (no bytes, or a string value
/// too short for one character).
bool HoldsEntry(const zvk::ZNamedValue* value);
