#pragma once

#include "GeneratedPaths.h"

#include <windows.h>

#include <string>
#include <vector>

namespace bench {

/// One generated list and what a clean pass must leave of it.
struct GeneratedList {
    std::vector<std::string> entries;    ///< File1, File2, ... in order
    std::vector<std::string> survivors;  ///< the entries that exist, in order
};

/// Both lists of one case: `count` entries each, `deadPercent` of them naming
/// paths that are not there, spread evenly through the list (at 50 %, every
/// second entry), so that nearly every survivor moves up.
struct RecentLists {
    RecentLists(const GeneratedPaths& paths, int count, int deadPercent);

    int count;
    int deadPercent;
    GeneratedList files;
    GeneratedList folders;
};

/// Replaces both list keys below `root` with the generated entries, stored as
/// the editor stores them (REG_SZ, terminator counted).
void StoreLists(HKEY root, const RecentLists& lists);

/// How the list keys below `root` differ from the survivors: empty when they
/// hold exactly File1...FileK with the survivors' text and nothing else.
std::string DifferenceFromSurvivors(HKEY root, const RecentLists& lists);

/// The same for a pass that may not have judged every entry in time, or
/// whose write-back stopped at the editor's bound: empty when each list holds
/// only its entries, every survivor among them, with no gap.
std::string DifferenceFromPartialPass(HKEY root, const RecentLists& lists);

}  // namespace bench
