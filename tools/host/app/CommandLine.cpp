#include "app/CommandLine.h"

#include "text/Catalogue.h"
#include "text/HostError.h"
#include "app/NearestWord.h"
#include "text/DisplayLanguage.h"
#include "text/ShownText.h"
#include "text/SystemErrorText.h"
#include "text/TextConversion.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

constexpr std::array<std::wstring_view, 7> kHelpWords = {L"--help", L"-h",    L"-?",  L"/?",
                                                         L"/h",     L"/help", L"help"};
constexpr std::array<std::wstring_view, 4> kVersionWords = {L"--version", L"-v", L"/v", L"/version"};
constexpr std::array<std::wstring_view, 5> kOptions = {L"--plugin", L"--backups", L"--keep", L"--force",
                                                       L"--lang"};
// What a near miss is offered, in the spelling it was typed in.
constexpr std::array<std::wstring_view, 7> kDashWords = {L"--plugin", L"--backups", L"--keep",   L"--force",
                                                         L"--lang",   L"--help",    L"--version"};
constexpr std::array<std::wstring_view, 7> kSlashWords = {L"/plugin", L"/backups", L"/keep",   L"/force",
                                                          L"/lang",   L"/help",    L"/version"};
// What --lang takes, and offers for a near miss.
constexpr std::array<std::wstring_view, 2> kLanguageWords = {L"ja", L"en"};

/// Which commands use each option; any other command refuses it, so that
/// nothing given is silently left unused. --lang is for every command and
/// for help, so none refuses it.
struct OptionUse {
    std::wstring_view option;
    std::array<Command, 3> commands;  ///< the first ones; Command::None fills the rest
};
constexpr std::array<OptionUse, 4> kOptionUses = {{
    {L"--plugin", {Command::Info, Command::List, Command::Run}},
    {L"--backups", {Command::Run, Command::Restore}},
    {L"--keep", {Command::Run, Command::Restore}},
    {L"--force", {Command::Restore}},
}};

bool Uses(const OptionUse& use, Command command) {
    return std::find(use.commands.begin(), use.commands.end(), command) != use.commands.end();
}

/// The refusal of an option by a command, naming the commands that use it.
Message NotUsedBut(const OptionUse& use) {
    if (use.commands[1] == Command::None) return Message::NotUsedButByRestore;
    return use.commands[2] == Command::None ? Message::NotUsedButByRunRestore
                                            : Message::NotUsedButByInfoListRun;
}

/// The command typed as `lower`; Command::None for any other word.
Command CommandNamed(std::wstring_view lower) {
    for (const CommandWord& typed : kCommandWords)
        if (std::equal(lower.begin(), lower.end(), typed.word.begin(), typed.word.end()))
            return typed.command;
    return Command::None;
}

/// `word` in lower case (ASCII letters only: the words matched are ASCII).
std::wstring Lower(std::wstring_view word) {
    std::wstring lower(word);
    for (wchar_t& c : lower)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return lower;
}

template <std::size_t N>
bool IsOneOf(std::wstring_view lower, const std::array<std::wstring_view, N>& words) {
    return std::find(words.begin(), words.end(), lower) != words.end();
}

/// An unknown word, with the nearest of `candidates` offered as a "did you mean".
Phrase Unknown(std::wstring_view word, const std::vector<std::wstring_view>& candidates, Message alone,
               Message withNearest, std::string_view filled) {
    const std::optional<std::wstring_view> nearest = NearestWord(Lower(word), candidates);
    if (!nearest) return Phrase{alone, {{filled, ShownText(word)}}};
    return Phrase{withNearest, {{filled, ShownText(word)}, {"nearest", WideToUtf8(*nearest)}}};
}

template <std::size_t N>
Phrase UnknownOption(std::wstring_view word, const std::array<std::wstring_view, N>& candidates) {
    return Unknown(word, std::vector<std::wstring_view>(candidates.begin(), candidates.end()),
                   Message::UnknownOption, Message::UnknownOptionNear, "option");
}

/// A word that is no command, with the nearest command's word offered.
Phrase UnknownCommand(std::wstring_view word) {
    std::vector<std::wstring> words;
    words.reserve(kCommandWords.size());
    for (const CommandWord& typed : kCommandWords) words.emplace_back(typed.word.begin(), typed.word.end());
    return Unknown(word, std::vector<std::wstring_view>(words.begin(), words.end()), Message::UnknownCommand,
                   Message::UnknownCommandNear, "word");
}

/// The option `lower` names, in its "--" spelling, whether written "--name"
/// or "/name" as Windows programs take them; nullopt for anything else.
std::optional<std::wstring> OptionNamed(std::wstring_view lower) {
    if (lower.starts_with(L"--") && IsOneOf(lower, kOptions)) return std::wstring(lower);
    if (!lower.starts_with(L"/")) return std::nullopt;
    std::wstring dashed = L"--";
    dashed += lower.substr(1);
    if (IsOneOf(dashed, kOptions)) return dashed;
    return std::nullopt;
}

/// Whether `lower` is written as a "/" option: a slash and one word. A slash
/// followed by a path ("/tmp/lists.reg", "/backup.reg") is a path, as Wine
/// takes "/home/..." on its drive Z:.
bool LooksLikeSlashOption(std::wstring_view lower) {
    if (lower.size() < 2 || lower[0] != L'/') return false;
    return std::all_of(lower.begin() + 1, lower.end(), [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'?';
    });
}

/// Whether `argument` is a word of this tool's command line, never an
/// option's value: a help or version word, or an option.
bool IsToolWord(std::wstring_view argument) {
    const std::wstring lower = Lower(argument);
    return IsOneOf(lower, kHelpWords) || IsOneOf(lower, kVersionWords) || OptionNamed(lower).has_value();
}

/// A count of backups to keep: 1 to kMostBackupsKept, plain digits.
bool ParseKeep(std::wstring_view text, int& keep) {
    if (text.empty() || text.size() > std::to_string(kMostBackupsKept).size()) return false;
    int number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        number = number * 10 + (c - L'0');
    }
    if (number < 1 || number > kMostBackupsKept) return false;
    keep = number;
    return true;
}

/// Reads the whole line, keeping the first problem rather than stopping at
/// it, so that a help word given after a mistake still gives the help.
class Parser {
public:
    explicit Parser(const std::vector<std::wstring>& arguments) : _arguments(arguments) {
        for (_next = 0; _next < _arguments.size();) Take(_arguments[_next++]);
    }

    /// The language --lang names; nullopt when none is given, or none it takes.
    std::optional<Language> LanguageAsked() const { return _language; }

    Options Parse() const {
        if (_helpAsked) {
            Options help;
            help.command = Command::Help;
            return help;
        }
        if (_versionAsked) {
            // Asked as help is: whatever else is on the line, only --plugin is taken, to name the module.
            Options version;
            version.command = Command::Version;
            version.plugin = _options.plugin;
            return version;
        }
        if (_problem) throw UsageError(*_problem);
        if (_options.command == Command::None) throw UsageError(Phrase{Message::NoCommand, {}});
        for (const OptionUse& use : kOptionUses) {
            if (!Given(use.option) || Uses(use, _options.command)) continue;
            throw UsageError(Phrase{
                NotUsedBut(use),
                {{"option", WideToUtf8(use.option)}, {"command", std::string(WordOf(_options.command))}}});
        }
        return _options;
    }

private:
    void Take(const std::wstring& argument) {
        const std::wstring lower = Lower(argument);
        // Help wins wherever it stands, even where a path or FILE was expected.
        if (IsOneOf(lower, kHelpWords)) {
            _helpAsked = true;
            return;
        }
        if (IsOneOf(lower, kVersionWords)) {
            _versionAsked = true;
            return;
        }
        if (const std::optional<std::wstring> option = OptionNamed(lower)) {
            TakeOption(*option, argument);
            return;
        }
        if (argument.starts_with(L"-")) {
            Problem(UnknownOption(argument, kDashWords));
            return;
        }
        if (LooksLikeSlashOption(lower)) {
            Problem(UnknownOption(argument, kSlashWords));
            return;
        }
        if (!_commandTaken) {
            // A word that is no command still takes the command's place, so the next is not read as one.
            _commandTaken = true;
            _options.command = CommandNamed(lower);
            if (_options.command == Command::None) Problem(UnknownCommand(argument));
            return;
        }
        if (_options.command == Command::Restore && !_fileGiven) {
            _fileGiven = true;
            // An empty name is a slip (an unset variable), not a wish for the newest backup.
            if (argument.empty()) Problem(Phrase{Message::EmptyRestoreFile, {}});
            _options.file = argument;
            return;
        }
        if (_options.command != Command::None)
            Problem(Phrase{
                Message::UnexpectedArgument,
                {{"argument", ShownText(argument)}, {"command", std::string(WordOf(_options.command))}}});
    }

    void TakeOption(const std::wstring& option, const std::wstring& spelling) {
        // Which of two would win is no rule anyone should have to remember.
        if (Given(option)) Problem(Phrase{Message::GivenTwice, {{"option", WideToUtf8(option)}}});
        _given.push_back(option);
        if (option == L"--force") {
            _options.force = true;
            return;
        }
        if (option == L"--lang") {
            TakeLanguage(spelling);
            return;
        }
        if (option == L"--keep") {
            if (_next >= _arguments.size() || !ParseKeep(_arguments[_next], _options.keep)) {
                Problem(Phrase{Message::KeepRange, {{"most", std::to_string(kMostBackupsKept)}}});
                return;
            }
            ++_next;
            return;
        }
        // A word of the tool's own is left to be read as what it is: "--backups --help" asks for help.
        if (_next >= _arguments.size() || _arguments[_next].empty() || IsToolWord(_arguments[_next])) {
            Problem(Phrase{Message::NeedsPath, {{"option", ShownText(spelling)}}});
            return;
        }
        (option == L"--plugin" ? _options.plugin : _options.backups) = _arguments[_next++];
    }

    void TakeLanguage(const std::wstring& spelling) {
        if (_next >= _arguments.size() || _arguments[_next].empty() || IsToolWord(_arguments[_next])) {
            Problem(Phrase{Message::LanguageNeeded, {{"option", ShownText(spelling)}}});
            return;
        }
        const std::wstring& word = _arguments[_next++];
        const std::optional<Language> named = LanguageNamed(word);
        // Given twice is a mistake, said in the first.
        if (named && !_language) _language = named;
        if (named) return;
        Phrase unknown =
            Unknown(word, std::vector<std::wstring_view>(kLanguageWords.begin(), kLanguageWords.end()),
                    Message::UnknownLanguage, Message::UnknownLanguageNear, "word");
        unknown.fills.push_back({"option", ShownText(spelling)});
        Problem(std::move(unknown));
    }

    bool Given(std::wstring_view option) const {
        return std::find(_given.begin(), _given.end(), option) != _given.end();
    }

    void Problem(Phrase phrase) {
        if (!_problem) _problem = std::move(phrase);
    }

    const std::vector<std::wstring>& _arguments;
    std::size_t _next = 0;
    Options _options;
    std::vector<std::wstring> _given;
    std::optional<Phrase> _problem;
    std::optional<Language> _language;
    bool _helpAsked = false;
    bool _versionAsked = false;
    bool _commandTaken = false;
    bool _fileGiven = false;
};

}  // namespace

std::string UsageText(Language language) {
    return Said(Message::Usage, language, {{"keep", std::to_string(kDefaultBackupsKept)}});
}

std::string ShortUsageText(Language language) {
    return Said(Message::ShortUsage, language);
}

Options ParseCommandLine(const std::vector<std::wstring>& arguments) {
    return Parser(arguments).Parse();
}

std::optional<Language> LanguageAsked(const std::vector<std::wstring>& arguments) {
    return Parser(arguments).LanguageAsked();
}

std::vector<std::wstring> ProgramArguments() {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words)
        throw HostFailure(
            Phrase{Message::CannotReadCommandLine, {}, {{"error", SystemError(GetLastError())}}});
    std::vector<std::wstring> arguments(words + (count > 0 ? 1 : 0), words + count);
    LocalFree(words);
    return arguments;
}
