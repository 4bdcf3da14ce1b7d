#include "app/HostMain.h"

#include "app/CommandLine.h"
#include "commands/Commands.h"
#include "app/ConsoleOfItsOwn.h"
#include "app/EditorProcess.h"
#include "text/Catalogue.h"
#include "text/DisplayLanguage.h"
#include "text/HostError.h"
#include "text/Utf8Console.h"

#include <windows.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

/// The language asked for, or Windows' display language, as far as both
/// streams can spell it: a file or pipe in a code page without Japanese
/// gets English rather than a page of escapes.
Language Spoken(std::optional<Language> asked) {
    const Language wanted = asked.value_or(LanguageOfDisplay(GetUserDefaultUILanguage()));
    return SpokenLanguage(SpokenLanguage(wanted, Out().CodePage()), Err().CodePage());
}

int RunCommandLine(const std::vector<std::wstring>& arguments, bool consoleOfItsOwn, Language language) {
    try {
        if (arguments.empty() && consoleOfItsOwn) {
            Out() << HowToRunText(language);
            return kExitUsage;
        }
        Options options = ParseCommandLine(arguments);
        options.language = language;
        switch (options.command) {
        case Command::Help:
            Out() << UsageText(language);
            return kExitDone;
        case Command::Version:
            return VersionCommand(options);
        case Command::Info:
            return InfoCommand(options);
        case Command::List:
            return ListCommand(options);
        case Command::Run:
        case Command::Restore:
        case Command::None:
            break;
        }
        // A warning, not a refusal: the lists are the user's to change.
        if (EditorIsRunning()) Err() << EditorRunningWarning(language);
        if (options.command == Command::Run) return RunCommand(options);
        return RestoreCommand(options);
    } catch (const UsageError& error) {
        // The error last, below a short usage, so that it is what stays on the screen.
        Err() << ShortUsageText(language)
              << Said(Message::ToolSaid, language, {{"message", Said(error.Told(), language)}});
        return kExitUsage;
    } catch (const HostFailure& error) {
        // What it left of the lists, and so its exit code, is carried by the failure.
        Err() << Said(Message::ToolSaid, language, {{"message", FailureText(error, language)}});
        return error.ExitCode();
    } catch (const std::exception& error) {
        Err() << Said(Message::ToolSaid, language, {{"message", error.what()}});
        return kExitFailed;
    }
}

}  // namespace

int HostMain() {
    const bool consoleOfItsOwn = HasConsoleOfItsOwn();
    std::vector<std::wstring> arguments;
    int exitCode = kExitFailed;
    // Until the line is read, the display language: it says why it cannot be.
    Language language = Spoken(std::nullopt);
    try {
        arguments = ProgramArguments();
        language = Spoken(LanguageAsked(arguments));
        exitCode = RunCommandLine(arguments, consoleOfItsOwn, language);
    } catch (const std::exception& error) {
        Err() << Said(Message::ToolSaid, language, {{"message", error.what()}});
    }
    // Started from Explorer, the window would close before anything could be read.
    if (consoleOfItsOwn) WaitForEnter(language);
    return exitCode;
}
