#pragma once

#include <string>
#include <vector>

/// How many backups of each kind are kept unless told otherwise.
inline constexpr int kDefaultBackupsKept = 20;

/// What the command line asks for. Paths are UTF-16, as the program receives them.
struct Options {
    std::string command;             ///< "info", "list", "run", "restore", "help" or "version"
    std::wstring plugin;             ///< --plugin PATH; empty: Lumvane.dll beside the program
    std::wstring backups;            ///< --backups DIR; empty: the per-user default folder
    std::wstring file;               ///< restore's FILE; empty: the newest backup
    bool force = false;              ///< --force: restore over lists that changed since
    int keep = kDefaultBackupsKept;  ///< --keep N: backups of each kind kept
};

/// Exit codes, as the usage text documents them.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitRefused = 3;
inline constexpr int kExitChangedThenFailed = 4;
inline constexpr int kExitChangedElsewhere = 5;

/// Reads the arguments after the program's name. Commands, help words and
/// options are matched without regard to case, options as "--name" or
/// "/name"; a help word anywhere (even where an option's value or FILE is
/// expected) asks for the help, whatever else is given and in whatever order,
/// and a version word likewise for the versions. Throws UsageError for the
/// first argument it cannot take, with a "did you mean" for a near miss.
Options ParseCommandLine(const std::vector<std::wstring>& arguments);

/// This process's arguments after its name, as UTF-16 (GetCommandLineW).
std::vector<std::wstring> ProgramArguments();

/// The --help text (UTF-8).
const char* UsageText();
/// The two lines shown above a usage error (UTF-8), so the error itself stays
/// last on the screen.
const char* ShortUsageText();
