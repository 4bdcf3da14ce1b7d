#include "CommandLine.h"

#include "HostError.h"
#include "TextConversion.h"

#include <string_view>

namespace {

bool IsCommand(std::string_view word) {
    return word == "info" || word == "list" || word == "run" || word == "restore";
}

}  // namespace

const char* UsageText() {
    return "usage: lumvane-host [--plugin PATH] [--backups DIR] COMMAND\n"
           "\n"
           "Runs the recent-list cleaner of a plug-in module the way the editor does,\n"
           "with a preview before and a backup to undo it.\n"
           "\n"
           "commands:\n"
           "  info            the module's texts, version, bitmaps and status answer\n"
           "  list            both recent lists, each entry marked with what the\n"
           "                  command would do to it; changes nothing\n"
           "  run             saves a backup of both lists, runs the command, and shows\n"
           "                  what it removed\n"
           "  restore [FILE]  puts both lists back as a backup saved them (default: the\n"
           "                  newest backup made by run), after showing what changes\n"
           "\n"
           "options:\n"
           "  --plugin PATH   the module to load (default: Lumvane.dll beside this program)\n"
           "  --backups DIR   the folder of backups (default: %LOCALAPPDATA%\\Lumvane\\backups)\n"
           "  --help          this text\n"
           "\n"
           "exit codes: 0 done; 1 the module, the registry or a backup failed (nothing was\n"
           "changed unless the message says so); 2 bad usage\n";
}

Options ParseCommandLine(int argc, char** argv) {
    Options options;
    bool fileGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h" || argument == "/?") {
            options.command = "help";
            return options;
        }
        if (argument == "--plugin" || argument == "--backups") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                throw UsageError(std::string(argument) + " needs a path");
            }
            (argument == "--plugin" ? options.plugin : options.backups) = argv[++i];
            continue;
        }
        if (argument.starts_with("-")) throw UsageError("unknown option " + AnsiToUtf8(argument));
        if (options.command.empty()) {
            if (!IsCommand(argument)) throw UsageError("unknown command \"" + AnsiToUtf8(argument) + "\"");
            options.command = argument;
            continue;
        }
        if (options.command == "restore" && !fileGiven) {
            options.file = argument;
            fileGiven = true;
            continue;
        }
        throw UsageError("unexpected argument \"" + AnsiToUtf8(argument) + "\" after " + options.command);
    }
    if (options.command.empty()) throw UsageError("no command given");
    return options;
}
