#include "commands/Commands.h"

#include "text/HostError.h"
#include "module/ModuleWidth.h"
#include "text/PathText.h"
#include "module/PluginModule.h"
#include "text/Columns.h"
#include "text/ShownText.h"
#include "text/Utf8Console.h"
#include "module/VersionBlock.h"

#include <optional>
#include <string>

namespace {

std::string WidthOf(const std::wstring& path) {
    const std::optional<WORD> machine = ReadMachineType(path);
    if (machine == IMAGE_FILE_MACHINE_I386) return "32-bit";
    if (machine == IMAGE_FILE_MACHINE_AMD64) return "64-bit";
    return "width not told by the file's headers";
}

/// "1.00 (32-bit)  C:\...\file", read from the file's version block and
/// headers, never by loading it: a module of the other width has a version too.
std::string VersionLine(const char* label, const std::wstring& path) {
    const std::optional<std::wstring> version = VersionString(path, L"FileVersion");
    return PaddedTo(label, 14) + (version ? ShownText(*version) : std::string("(no version block)")) + " (" +
           WidthOf(path) + ")  " + ShownText(path) + "\n";
}

}  // namespace

int VersionCommand(const Options& options) {
    Out() << VersionLine("lumvane-host", ProgramPath());
    const std::wstring module = FullPathOf(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
    if (GetFileAttributesW(module.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw HostFailure(
            "there is no plug-in module " + ShownText(module) +
            " to tell the version of: put Lumvane.dll beside lumvane-host.exe, or give its path "
            "with --plugin PATH");
    Out() << VersionLine("module", module);
    return kExitDone;
}
