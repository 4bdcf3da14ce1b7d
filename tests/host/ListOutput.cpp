#include "ListOutput.h"

#include <doctest.h>

#include <sstream>

namespace hosttest {

namespace {

// Longest first, so "remove (missing)" is not read as "remove".
const char* const kVerdicts[] = {"keep (no answer in time)",
                                 "remove (not a folder)",
                                 "changed (not judged)",
                                 "keep (unreachable)",
                                 "keep (cannot tell)",
                                 "keep (relative)",
                                 "remove (missing)",
                                 "remove (repeat)",
                                 "remove (empty)",
                                 "not judged",
                                 "remove",
                                 "keep"};

std::string TrimmedLeft(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

ListedLists ParseListOutput(const std::string& out) {
    ListedLists lists;
    std::istringstream lines(out);
    std::string line, current;
    while (std::getline(lines, line)) {
        if (line.starts_with("Recent file list  (")) current = "files";
        if (line.starts_with("Recent folder list  (")) current = "folders";
        if (!line.starts_with("  File")) continue;
        REQUIRE_MESSAGE(!current.empty(), "an entry line before any list's heading: " << line);
        ListedEntry entry;
        const std::size_t nameEnd = line.find(' ', 2);
        REQUIRE_MESSAGE(nameEnd != std::string::npos, "an entry line without a verdict: " << line);
        entry.name = line.substr(2, nameEnd - 2);
        const std::string rest = TrimmedLeft(line.substr(nameEnd));
        for (const char* verdict : kVerdicts) {
            if (rest.starts_with(verdict)) {
                entry.verdict = verdict;
                break;
            }
        }
        REQUIRE_MESSAGE(!entry.verdict.empty(), "an entry line with no verdict known to the test: " << line);
        entry.path = TrimmedLeft(rest.substr(entry.verdict.size()));
        lists[current].push_back(entry);
    }
    return lists;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace hosttest
