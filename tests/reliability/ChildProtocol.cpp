#include "ChildProtocol.h"

#include <windows.h>

#include <cstdio>
#include <sstream>

namespace reliability {

namespace {

struct NumberedFault {
    const char* name;
    int FaultPlan::*field;
};

constexpr NumberedFault kNumberedFaults[] = {
    {"kill-at-change", &FaultPlan::killAtChange},
    {"fail-write", &FaultPlan::failWrite},
    {"fail-delete", &FaultPlan::failDelete},
    {"fail-read", &FaultPlan::failRead},
    {"fail-allocation", &FaultPlan::failAllocation},
    {"drop-file-list-at-query", &FaultPlan::dropFileListAtQuery},
    {"drop-file-list-at-write", &FaultPlan::dropFileListAtWrite},
};

constexpr char kOffline[] = "offline";

bool SplitAssignment(const std::string& text, std::string& name, std::string& value) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    name = text.substr(0, equals);
    value = text.substr(equals + 1);
    return true;
}

bool ParseCount(const std::string& text, int& number) {
    if (text.empty() || text.size() > 9) return false;
    int parsed = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        parsed = parsed * 10 + (c - '0');
    }
    number = parsed;
    return true;
}

}  // namespace

std::vector<std::string> ToArguments(const FaultPlan& plan) {
    std::vector<std::string> arguments;
    for (const NumberedFault& fault : kNumberedFaults) {
        if (plan.*fault.field > 0)
            arguments.push_back(fault.name + ("=" + std::to_string(plan.*fault.field)));
    }
    if (!plan.offlineRoot.empty()) arguments.push_back(kOffline + ("=" + plan.offlineRoot));
    return arguments;
}

bool ParseArgument(const std::string& argument, FaultPlan& plan) {
    std::string name, value;
    if (!SplitAssignment(argument, name, value)) return false;
    if (name == kOffline) {
        plan.offlineRoot = value;
        return !value.empty();
    }
    for (const NumberedFault& fault : kNumberedFaults) {
        if (name == fault.name) return ParseCount(value, plan.*fault.field);
    }
    return false;
}

std::string Format(const CallCounts& counts) {
    std::ostringstream out;
    out << "changes=" << counts.changes << " writes=" << counts.writes << " deletes=" << counts.deletes
        << " reads=" << counts.reads << " allocations=" << counts.allocations << " queries=" << counts.queries
        << " offline-queries=" << counts.offlineQueries << " failed-read-list=" << counts.failedReadList
        << " failed-read-name=" << counts.failedReadName << "\n";
    return out.str();
}

bool Parse(const std::string& text, CallCounts& counts) {
    std::istringstream in(text);
    std::string word;
    int fields = 0;
    while (in >> word) {
        std::string name, value;
        if (!SplitAssignment(word, name, value)) return false;
        if (name == "failed-read-name") {
            counts.failedReadName = value;
            ++fields;
            continue;
        }
        int* field = name == "changes"            ? &counts.changes
                     : name == "writes"           ? &counts.writes
                     : name == "deletes"          ? &counts.deletes
                     : name == "reads"            ? &counts.reads
                     : name == "allocations"      ? &counts.allocations
                     : name == "queries"          ? &counts.queries
                     : name == "offline-queries"  ? &counts.offlineQueries
                     : name == "failed-read-list" ? &counts.failedReadList
                                                  : nullptr;
        if (!field || !ParseCount(value, *field)) return false;
        ++fields;
    }
    return fields == 9;
}

bool IsBelowRoot(const std::string& path, const std::string& root) {
    std::string unc = path;
    static constexpr char kLongUnc[] = "\\\\?\\UNC\\";
    constexpr int kLongUncLength = sizeof kLongUnc - 1;
    if (unc.size() >= kLongUncLength &&
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, unc.c_str(), kLongUncLength, kLongUnc,
                       kLongUncLength) == CSTR_EQUAL) {
        unc = "\\\\" + unc.substr(kLongUncLength);
    }
    if (unc.size() < root.size()) return false;
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, unc.c_str(), static_cast<int>(root.size()),
                       root.c_str(), static_cast<int>(root.size())) != CSTR_EQUAL) {
        return false;
    }
    return unc.size() == root.size() || unc[root.size()] == '\\' || unc[root.size()] == '/';
}

}  // namespace reliability
