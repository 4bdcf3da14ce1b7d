#pragma once

#include <windows.h>

#include <optional>
#include <string>

/// The machine a PE file is built for (IMAGE_FILE_MACHINE_I386, _AMD64, ...),
/// read from its headers on disk without loading it; nullopt when the file
/// cannot be read or is not a PE file.
std::optional<WORD> ReadMachineType(const std::wstring& path);

/// Throws HostFailure, naming the lumvane-host to use instead, when the module
/// at `path` is built for a machine this program cannot load: a program loads
/// only modules of its own width, and the loader's own error for that ("not a
/// valid Win32 application") does not say so. Anything it cannot read is left
/// to the loader to report.
void RefuseOtherWidth(const std::wstring& path);
