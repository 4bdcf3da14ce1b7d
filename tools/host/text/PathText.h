#pragma once

#include <string>

// Paths as UTF-16, as the command line and the file system give them, so a
// name no ANSI code page holds works as well as any other.

/// The folder part of `path`, without its trailing separator; empty when none.
std::wstring FolderOf(const std::wstring& path);
/// The part after the last separator.
std::wstring FileNameOf(const std::wstring& path);
/// `folder` and `name` with exactly one separator between them.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
/// Whether `path` names an existing file (not a folder).
bool IsFile(const std::wstring& path);
/// `path` made absolute against the current folder (GetFullPathNameW).
std::wstring FullPathOf(const std::wstring& path);
