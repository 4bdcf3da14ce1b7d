#pragma once

#include <string>
#include <vector>

namespace hosttest {

/// What one run of lumvane-host.exe gave: its exit code and the bytes it wrote.
struct ToolResult {
    unsigned long exitCode = 0xDEADBEEF;
    std::string out;
    std::string err;
};

/// Runs lumvane-host.exe from the test program's folder with `arguments`
/// (ANSI), its standard output and error captured apart, and waits for it.
ToolResult RunTool(const std::vector<std::string>& arguments);

/// lumvane-host.exe and Lumvane.dll beside the test program.
std::string ToolPath();
std::string ModulePath();

}  // namespace hosttest
