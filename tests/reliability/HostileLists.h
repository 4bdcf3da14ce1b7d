#pragma once

#include "ChildProtocol.h"
#include "ListChecks.h"

#include <functional>
#include <string>
#include <vector>

namespace reliability {

class Workbench;

/// One odd content of the lists, with what the rules make of it.
struct HostileCase {
    std::string label;
    ListValues files;  ///< the lists before the run
    ListValues folders;
    ListExpectation filesAfter;
    ListExpectation foldersAfter;
    FaultPlan plan;  ///< what the case needs of the child host beyond the content
    /// Passes the rules' net effect may take: a list the module cannot judge
    /// and write back within its bound on a loaded machine is finished by
    /// later passes, each keeping what it could not judge.
    int passesToFinish = 1;
    /// Runs after the lists are written, before the snapshot; gives back what
    /// undoes it once the case is checked. Empty for most cases.
    std::function<std::function<void()>()> prepare;
};

/// The table of odd list contents, over the workbench's files.
std::vector<HostileCase> HostileCases(Workbench& bench);

}  // namespace reliability
