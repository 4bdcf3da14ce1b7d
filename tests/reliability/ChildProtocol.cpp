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
    {"grow-at-read", &FaultPlan::growAtRead},
    {"fail-allocation", &FaultPlan::failAllocation},
    {"drop-file-list-at-query", &FaultPlan::dropFileListAtQuery},
    {"drop-file-list-at-write", &FaultPlan::dropFileListAtWrite},
    {"answer-wait-cap", &FaultPlan::answerWaitCap},
    {"fail-thread-allocations", &FaultPlan::failThreadAllocations},
    {"write-at-query", &FaultPlan::writeAtQuery},
    {"write-at-wait", &FaultPlan::writeAtWait},
    {"writer-lists", &FaultPlan::writerLists},
};

struct TextFault {
    const char* name;
    std::string FaultPlan::*field;
};

constexpr TextFault kTextFaults[] = {
    {"offline", &FaultPlan::offlineRoot},      {"stuck", &FaultPlan::stuckRoot},
    {"grow-to", &FaultPlan::growTo},           {"writer-change", &FaultPlan::writerChange},
    {"writer-entry", &FaultPlan::writerEntry}, {"writer-gone", &FaultPlan::writerGone},
};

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
    for (const TextFault& fault : kTextFaults) {
        if (!(plan.*fault.field).empty()) arguments.push_back(fault.name + ("=" + plan.*fault.field));
    }
    return arguments;
}

bool ParseArgument(const std::string& argument, FaultPlan& plan) {
    std::string name, value;
    if (!SplitAssignment(argument, name, value)) return false;
    for (const TextFault& fault : kTextFaults) {
        if (name != fault.name) continue;
        plan.*fault.field = value;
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
        << " offline-queries=" << counts.offlineQueries << " stuck-queries=" << counts.stuckQueries
        << " faulted-read-list=" << counts.faultedReadList << " faulted-read-name=" << counts.faultedReadName
        << " command-queries=" << counts.commandQueries << " writer-acted=" << counts.writerActed << "\n";
    return out.str();
}

bool Parse(const std::string& text, CallCounts& counts) {
    std::istringstream in(text);
    std::string word;
    int fields = 0;
    while (in >> word) {
        std::string name, value;
        if (!SplitAssignment(word, name, value)) return false;
        if (name == "faulted-read-name") {
            counts.faultedReadName = value;
            ++fields;
            continue;
        }
        int* field = name == "changes"             ? &counts.changes
                     : name == "writes"            ? &counts.writes
                     : name == "deletes"           ? &counts.deletes
                     : name == "reads"             ? &counts.reads
                     : name == "allocations"       ? &counts.allocations
                     : name == "queries"           ? &counts.queries
                     : name == "offline-queries"   ? &counts.offlineQueries
                     : name == "stuck-queries"     ? &counts.stuckQueries
                     : name == "faulted-read-list" ? &counts.faultedReadList
                     : name == "command-queries"   ? &counts.commandQueries
                     : name == "writer-acted"      ? &counts.writerActed
                                                   : nullptr;
        if (!field || !ParseCount(value, *field)) return false;
        ++fields;
    }
    return fields == 12;
}

bool IsBelowRoot(const std::wstring& path, const std::wstring& root) {
    const auto equalIgnoringCase = [](const std::wstring& a, std::size_t length, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), static_cast<int>(length), b.c_str(),
                                    static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
    };
    std::wstring unc = path;
    const std::wstring longUnc = L"\\\\?\\UNC\\";
    if (unc.size() >= longUnc.size() && equalIgnoringCase(unc, longUnc.size(), longUnc)) {
        unc = L"\\\\" + unc.substr(longUnc.size());
    }
    if (unc.size() < root.size() || !equalIgnoringCase(unc, root.size(), root)) return false;
    return unc.size() == root.size() || unc[root.size()] == L'\\' || unc[root.size()] == L'/';
}

}  // namespace reliability
