#pragma once

#include "text/Catalogue.h"

#include <string>

/// Whether a process of the editor (EmEditor.exe, in any case) is running
/// in this session, as the system's list of processes shows it now.
bool EditorIsRunning();

/// The warning run and restore give when the editor is running (UTF-8, one
/// line): they go on, but the editor may write its lists back when it exits.
std::string EditorRunningWarning(Language language);
