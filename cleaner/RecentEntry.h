#pragma once

#include "ZRegistry.h"

#include <optional>
#include <string>

/// One entry of a recent list, as the editor reads it from its value.
struct RecentEntry {
    /// The path the entry names, exactly: for a string value its UTF-16 text
    /// up to the first zero; for a value of another type its bytes up to the
    /// first zero, read as ANSI text as a narrow read would hand them over.
    std::wstring path;
    /// The value is a REG_SZ of `path` and one terminator: what writing the
    /// entry back would store, so writing it to its own place changes nothing.
    bool storedAsWritten = false;
};

/// The UTF-16 text of a string value's data, up to its first zero.
std::wstring StoredText(const std::string& data);

/// The entry a value holds; nullopt when it holds no data, which ends a list:
/// no bytes at all, or a string value too short for one character. Throws
/// std::exception when the ANSI code page cannot convert a non-string value's
/// bytes, and std::bad_alloc.
std::optional<RecentEntry> EntryFromValue(const zvk::ZRegistryValue& value);

/// "File1", "File2", ...: the value name of a list position.
std::wstring EntryName(int position);
