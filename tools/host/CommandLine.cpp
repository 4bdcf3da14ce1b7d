#include "CommandLine.h"

#include "HostError.h"
#include "ShownText.h"
#include "SystemErrorText.h"
#include "TextConversion.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string_view>

namespace {

bool IsCommand(std::wstring_view word) {
    return word == L"info" || word == L"list" || word == L"run" || word == L"restore";
}

/// A count of backups to keep: 1 to 100000, plain digits.
bool ParseKeep(std::wstring_view text, int& keep) {
    if (text.empty() || text.size() > 6) return false;
    int number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        number = number * 10 + (c - L'0');
    }
    if (number < 1 || number > 100000) return false;
    keep = number;
    return true;
}

}  // namespace

const char* UsageText() {
    return "usage: lumvane-host [--plugin PATH] [--backups DIR] [--keep N] [--force] COMMAND\n"
           "\n"
           "Runs the recent-list cleaner of a plug-in module the way the editor does,\n"
           "with a preview before and a backup to undo it.\n"
           "\n"
           "commands:\n"
           "  info            the module's texts, version, bitmaps and status answer\n"
           "  list            both recent lists, each entry marked with what the\n"
           "                  command would do to it; changes nothing\n"
           "  run             saves a backup of both lists, runs the command, and shows\n"
           "                  what it removed and where each survivor went; a run that\n"
           "                  removes nothing keeps no backup\n"
           "  restore [FILE]  puts both lists back as a backup saved them (default: the\n"
           "                  newest backup made by run), after showing what changes;\n"
           "                  all or nothing\n"
           "\n"
           "options:\n"
           "  --plugin PATH   the module to load (default: Lumvane.dll beside this program)\n"
           "  --backups DIR   the folder of backups (default: %LOCALAPPDATA%\\Lumvane\\backups)\n"
           "  --keep N        keep the newest N backups of each kind (default: 20)\n"
           "  --force         restore even though the lists changed since the backup's\n"
           "                  command left them; what changed is discarded (and saved)\n"
           "  --help          this text\n"
           "\n"
           "Each option may be given once.\n"
           "\n"
           "exit codes: 0 done; 1 the module, the registry or a backup failed, and\n"
           "nothing was changed; 2 bad usage; 3 restore refused, as the lists changed\n"
           "since the backup's command left them or that cannot be told (nothing was\n"
           "changed); 4 the lists were changed, then a step failed: the message names\n"
           "the backup of the lists as they were and the line that undoes the change,\n"
           "or says why there is none; 5 list found the lists changed while it ran, by\n"
           "another program or by the module past its preview copy (this tool changed\n"
           "nothing)\n"
           "\n"
           "Output is UTF-8 without a byte-order mark (UTF-16 to a console).\n";
}

Options ParseCommandLine(const std::vector<std::wstring>& arguments) {
    Options options;
    bool fileGiven = false;
    std::vector<std::wstring> optionsGiven;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (argument == L"--plugin" || argument == L"--backups" || argument == L"--keep" ||
            argument == L"--force") {
            // Which of two would win is no rule anyone should have to remember.
            if (std::find(optionsGiven.begin(), optionsGiven.end(), argument) != optionsGiven.end())
                throw UsageError(WideToUtf8(argument) + " is given twice");
            optionsGiven.push_back(argument);
        }
        if (argument == L"--help" || argument == L"-h" || argument == L"/?") {
            options.command = "help";
            return options;
        }
        if (argument == L"--plugin" || argument == L"--backups") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                throw UsageError(ShownText(argument) + " needs a path");
            }
            (argument == L"--plugin" ? options.plugin : options.backups) = arguments[++i];
            continue;
        }
        if (argument == L"--keep") {
            if (i + 1 >= arguments.size() || !ParseKeep(arguments[i + 1], options.keep)) {
                throw UsageError("--keep needs a number of backups from 1 to 100000");
            }
            ++i;
            continue;
        }
        if (argument == L"--force") {
            options.force = true;
            continue;
        }
        if (argument.starts_with(L"-")) throw UsageError("unknown option " + ShownText(argument));
        if (options.command.empty()) {
            if (!IsCommand(argument)) throw UsageError("unknown command \"" + ShownText(argument) + "\"");
            options.command = WideToUtf8(argument);
            continue;
        }
        if (options.command == "restore" && !fileGiven) {
            options.file = argument;
            fileGiven = true;
            continue;
        }
        throw UsageError("unexpected argument \"" + ShownText(argument) + "\" after " + options.command);
    }
    if (options.command.empty()) throw UsageError("no command given");
    if (options.force && options.command != "restore") throw UsageError("--force is for restore only");
    return options;
}

std::vector<std::wstring> ProgramArguments() {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) throw HostFailure("cannot read the command line: " + SystemErrorText(GetLastError()));
    std::vector<std::wstring> arguments(words + (count > 0 ? 1 : 0), words + count);
    LocalFree(words);
    return arguments;
}
