#include "CommandLine.h"
#include "Commands.h"
#include "HostError.h"
#include "Utf8Console.h"

#include <windows.h>

#include <exception>

int main(int argc, char** argv) {
    // A module that cannot be loaded is reported here, not in a system dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    try {
        const Options options = ParseCommandLine(argc, argv);
        if (options.command == "help") {
            Out() << UsageText();
            return 0;
        }
        if (options.command == "info") return InfoCommand(options);
        if (options.command == "list") return ListCommand(options);
        if (options.command == "run") return RunCommand(options);
        return RestoreCommand(options);
    } catch (const UsageError& error) {
        Err() << "lumvane-host: " << error.what() << "\n\n" << UsageText();
        return 2;
    } catch (const HostFailure& error) {
        Err() << "lumvane-host: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        Err() << "lumvane-host: " << error.what() << "\n";
        return 1;
    }
}
