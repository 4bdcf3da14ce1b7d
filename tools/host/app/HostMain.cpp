#include "app/HostMain.h"

#include "app/CommandLine.h"
#include "commands/Commands.h"
#include "app/ConsoleOfItsOwn.h"
#include "app/EditorProcess.h"
#include "text/HostError.h"
#include "text/Utf8Console.h"

#include <exception>
#include <string>
#include <vector>

namespace {

int RunCommandLine(const std::vector<std::wstring>& arguments, bool consoleOfItsOwn) {
    try {
        if (arguments.empty() && consoleOfItsOwn) {
            Out() << HowToRunText();
            return kExitUsage;
        }
        const Options options = ParseCommandLine(arguments);
        if (options.command == "help") {
            Out() << UsageText();
            return kExitDone;
        }
        if (options.command == "version") return VersionCommand(options);
        if (options.command == "info") return InfoCommand(options);
        if (options.command == "list") return ListCommand(options);
        // A warning, not a refusal: the lists are the user's to change.
        if (EditorIsRunning()) Err() << EditorRunningWarning();
        if (options.command == "run") return RunCommand(options);
        return RestoreCommand(options);
    } catch (const UsageError& error) {
        // The error last, below a short usage, so that it is what stays on the screen.
        Err() << ShortUsageText() << "lumvane-host: " << error.what() << "\n";
        return kExitUsage;
    } catch (const ChangedThenFailed& error) {
        Err() << "lumvane-host: " << error.what() << "\n";
        return kExitChangedThenFailed;
    } catch (const ChangedElsewhere& error) {
        Err() << "lumvane-host: " << error.what() << "\n";
        return kExitChangedElsewhere;
    } catch (const HostFailure& error) {
        // Exit 1 changed nothing; every such message says so, as the failure carries it.
        Err() << "lumvane-host: " << FailureText(error) << "\n";
        return kExitFailed;
    } catch (const std::exception& error) {
        Err() << "lumvane-host: " << error.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace

int HostMain() {
    const bool consoleOfItsOwn = HasConsoleOfItsOwn();
    std::vector<std::wstring> arguments;
    int exitCode = kExitFailed;
    try {
        arguments = ProgramArguments();
        exitCode = RunCommandLine(arguments, consoleOfItsOwn);
    } catch (const std::exception& error) {
        Err() << "lumvane-host: " << error.what() << "\n";
    }
    // Started from Explorer, the window would close before anything could be read.
    if (consoleOfItsOwn) WaitForEnter();
    return exitCode;
}
