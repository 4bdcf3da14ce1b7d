#pragma once

#include "ChildProtocol.h"

#include <windows.h>

#include <string>

namespace reliability {

/// How one child run ended.
struct ChildOutcome {
    DWORD exitCode = 0;
    bool timedOut = false;  ///< ended by the parent after the time limit
    bool reported = false;  ///< `counts` came from the child's report
    CallCounts counts;
};

/// Runs this program as a child host over the scratch key `scratchPath`
/// (below the real HKEY_CURRENT_USER) with `plan`, in the current folder
/// `workingFolder`, and waits for it. The report goes through a file in
/// `reportFolder`.
ChildOutcome RunChild(const std::string& scratchPath, const FaultPlan& plan, const std::string& workingFolder,
                      const std::string& reportFolder);

/// "exit code 3", "exit code 0xC0000005", "no end after 120 s": for messages.
std::string Describe(const ChildOutcome& outcome);

}  // namespace reliability
