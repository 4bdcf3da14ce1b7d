#pragma once

#include <string>

// Paths as narrow text in the ANSI code page. In double-byte code pages (932)
// a trail byte can equal '\', so separators are found character by character.

/// Offset of the last '\' or '/' that is a character of its own, or npos.
std::size_t LastSeparator(const std::string& path);
/// The folder part of `path`, without its trailing separator; empty when none.
std::string FolderOf(const std::string& path);
/// The part after the last separator.
std::string FileNameOf(const std::string& path);
/// `folder` and `name` with exactly one separator between them.
std::string JoinPath(const std::string& folder, const std::string& name);
/// `path` made absolute against the current folder (GetFullPathNameA).
std::string FullPathOf(const std::string& path);
