#pragma once

#include "commands/Options.h"
#include "text/Catalogue.h"

#include <optional>
#include <string>
#include <vector>

/// Reads the arguments after the program's name. Commands, help words and
/// options are matched without regard to case, options as "--name" or
/// "/name"; a help word anywhere (even where an option's value or FILE is
/// expected) asks for the help, whatever else is given and in whatever order,
/// and a version word likewise for the versions. Throws UsageError for the
/// first argument it cannot take, with a "did you mean" for a near miss.
Options ParseCommandLine(const std::vector<std::wstring>& arguments);

/// The language `arguments` ask for with --lang (or /lang), read as
/// ParseCommandLine reads them, so that even a line it refuses is answered
/// in it; nullopt when none is asked.
std::optional<Language> LanguageAsked(const std::vector<std::wstring>& arguments);

/// This process's arguments after its name, as UTF-16 (GetCommandLineW).
std::vector<std::wstring> ProgramArguments();

/// The --help text (UTF-8).
std::string UsageText(Language language);
/// The two lines shown above a usage error (UTF-8), so the error itself stays
/// last on the screen.
std::string ShortUsageText(Language language);
