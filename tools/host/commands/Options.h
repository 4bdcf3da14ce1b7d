#pragma once

#include "text/Catalogue.h"

#include <array>
#include <string>
#include <string_view>

/// What the command line asks for.
enum class Command { None, Info, List, Run, Restore, Help, Version };

/// The commands typed as words, in the usage's order, with their words.
struct CommandWord {
    Command command;
    std::string_view word;
};
inline constexpr std::array<CommandWord, 4> kCommandWords = {{
    {Command::Info, "info"},
    {Command::List, "list"},
    {Command::Run, "run"},
    {Command::Restore, "restore"},
}};

/// The word of a typed command, as messages name it; empty for the others.
constexpr std::string_view WordOf(Command command) {
    for (const CommandWord& typed : kCommandWords)
        if (typed.command == command) return typed.word;
    return {};
}

/// How many backups of each kind are kept unless told otherwise.
inline constexpr int kDefaultBackupsKept = 20;
/// The most backups of each kind --keep may ask to keep.
inline constexpr int kMostBackupsKept = 100000;

/// What the command line asks for. Paths are UTF-16, as the program receives them.
struct Options {
    Command command = Command::None;
    std::wstring plugin;                    ///< --plugin PATH; empty: Lumvane.dll beside the program
    std::wstring backups;                   ///< --backups DIR; empty: the per-user default folder
    std::wstring file;                      ///< restore's FILE; empty: the newest backup
    bool force = false;                     ///< --force: restore over lists that changed since
    int keep = kDefaultBackupsKept;         ///< --keep N: backups of each kind kept
    Language language = Language::English;  ///< what its texts are said in
};
