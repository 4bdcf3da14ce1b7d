/*
 * Prints one line for the host program and one for the module, each with version, width and path.
 * VersionCommand writes the host's line before it looks for the module, so that line is out even
 * when the missing module then ends the command with HostFailure.
 */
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

// An empty optional equals neither constant, so a file whose machine type could not be read gets
// the same untold wording as one built for any other machine.
std::string WidthOf(const std::wstring& path, Language language) {
    const std::optional<WORD> machine = ReadMachineType(path);
    if (machine == IMAGE_FILE_MACHINE_I386) return Said(Message::VersionWidth32, language);
    if (machine == IMAGE_FILE_MACHINE_AMD64) return Said(Message::VersionWidth64, language);
    return Said(Message::VersionWidthUntold, language);
}

/// "1.00 (32-bit)  C:\...\file", read from the file's version block and
/// headers, never by loading it: a module of the other width has a version too.
std::string VersionLine(const std::string& label, const std::wstring& path, Language language) {
    const std::optional<std::wstring> version = VersionString(path, L"FileVersion");
    return PaddedTo(label, 14) +
           Said(Message::VersionLine, language,
                {{"version", version ? ShownText(*version) : Said(Message::VersionNone, language)},
                 {"width", WidthOf(path, language)},
                 {"path", ShownText(path)}});
}

}  // namespace

int VersionCommand(const Options& options) {
    Out() << VersionLine("lumvane-host", ProgramPath(), options.language);
    // Made full first, so the existence check, the error text and the printed line all speak of
    // the same path.
    const std::wstring module = FullPathOf(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
    if (GetFileAttributesW(module.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw HostFailure(Phrase{Message::NoModuleForVersion, {{"path", ShownText(module)}}});
    Out() << VersionLine(Said(Message::VersionModule, options.language), module, options.language);
    return kExitDone;
}
