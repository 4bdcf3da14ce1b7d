#pragma once

#include "commands/Options.h"

// One function per command; each gives the exit code, or throws HostFailure
// (exit 1) after saying nothing was changed unless it was.

int InfoCommand(const Options& options);
int ListCommand(const Options& options);
int RunCommand(const Options& options);
int RestoreCommand(const Options& options);
/// The versions of this program and of the module, from their version blocks.
int VersionCommand(const Options& options);
