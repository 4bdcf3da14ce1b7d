#include "CommandLine.h"
#include "Commands.h"
#include "HostError.h"
#include "Utf8Console.h"

#include <windows.h>

#include <exception>
#include <string>

int main() {
    // A module that cannot be loaded, or crashes, is reported here, not in a
    // system dialog or a debugger waiting for the user.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
    try {
        const Options options = ParseCommandLine(ProgramArguments());
        if (options.command == "help") {
            Out() << UsageText();
            return kExitDone;
        }
        if (options.command == "info") return InfoCommand(options);
        if (options.command == "list") return ListCommand(options);
        if (options.command == "run") return RunCommand(options);
        return RestoreCommand(options);
    } catch (const UsageError& error) {
        Err() << "lumvane-host: " << error.what() << "\n\n" << UsageText();
        return kExitUsage;
    } catch (const ChangedThenFailed& error) {
        Err() << "lumvane-host: " << error.what() << "\n";
        return kExitChangedThenFailed;
    } catch (const ChangedElsewhere& error) {
        Err() << "lumvane-host: " << error.what() << "\n";
        return kExitChangedElsewhere;
    } catch (const HostFailure& error) {
        // Exit 1 changed nothing; every such message says so.
        const std::string what = error.what();
        const bool said = what.find("nothing was changed") != std::string::npos;
        Err() << "lumvane-host: " << what << (said ? "" : "; nothing was changed") << "\n";
        return kExitFailed;
    } catch (const std::exception& error) {
        Err() << "lumvane-host: " << error.what() << "\n";
        return kExitFailed;
    }
}
