#pragma once

#include <string>

/// What the command line asks for. Paths are ANSI, as the program receives them.
struct Options {
    std::string command;  ///< "info", "list", "run", "restore" or "help"
    std::string plugin;   ///< --plugin PATH; empty: Lumvane.dll beside the program
    std::string backups;  ///< --backups DIR; empty: the per-user default folder
    std::string file;     ///< restore's FILE; empty: the newest backup
};

/// Reads the arguments after the program's name. Throws UsageError.
Options ParseCommandLine(int argc, char** argv);

/// The --help text (UTF-8).
const char* UsageText();
