#pragma once

#include "commands/Options.h"

// One function per command; each returns its exit code (0, or restore's 3
// when it refuses) or throws a HostFailure, whose kind carries the exit code
// (1, 4 for ChangedThenFailed, 5 for ChangedElsewhere) and what it left of
// the lists; the last line is printed from it.

int InfoCommand(const Options& options);
int ListCommand(const Options& options);
int RunCommand(const Options& options);
int RestoreCommand(const Options& options);
/// The versions of this program and of the module, from their version blocks.
int VersionCommand(const Options& options);
