#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

// Whole files read and written as bytes, for backups and their records.

/// Creates `path` (CREATE_NEW or CREATE_ALWAYS) and writes `bytes`, flushed;
/// ERROR_SUCCESS or why not. A file it could not finish is removed.
DWORD WriteFileBytes(const std::wstring& path, DWORD disposition, const std::string& bytes);

/// The whole file, up to `limit` bytes; HostFailure when it cannot be read, is
/// a folder, or is larger.
std::string ReadWholeFile(const std::wstring& path, std::size_t limit);

/// At most the first `size` bytes of the file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileStart(const std::wstring& path, std::size_t size);
