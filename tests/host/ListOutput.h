#pragma once

#include <map>
#include <string>
#include <vector>

namespace hosttest {

/// One entry line of `list`: "  File3   remove (missing)       C:\x".
struct ListedEntry {
    std::string name;
    std::string verdict;
    std::string path;  ///< UTF-8
};

/// The entry lines of `list`'s output by list: "files", "folders".
using ListedLists = std::map<std::string, std::vector<ListedEntry>>;

/// Reads `list`'s output; fails the test on an entry line it cannot read.
ListedLists ParseListOutput(const std::string& out);

/// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace hosttest
