#pragma once

#include "RedirectedCurrentUser.h"
#include "ZRegistry.h"

#include <windows.h>

#include <map>
#include <string>

namespace testing {

/// The values of one key, by name.
using ValueMap = std::map<std::string, zvk::ZRegistryValue>;

/// A REG_SZ value as RegSetValueExA stores narrow text: the bytes and a zero.
zvk::ZRegistryValue StringValue(const std::string& text);

/// Creates (or opens) `path` below `root`; fails the test when it cannot.
zvk::ZRegistry CreateKey(HKEY root, const std::string& path);
/// Removes `path` below `root` with everything below it; nothing when it is not there.
void RemoveKey(HKEY root, const std::string& path);
/// True when `path` below `root` exists.
bool KeyExists(HKEY root, const std::string& path);
/// Replaces the values of `path` below `root` with `values` (creating the
/// key), as RegSetValueExA would store them: names and text in the ANSI code page.
void WriteValues(HKEY root, const std::string& path, const ValueMap& values);
/// Every value of `path` below `root` as a narrow read (RegEnumValueA) hands
/// it over: names and text converted to the ANSI code page; empty when the key
/// is missing.
ValueMap ReadValues(HKEY root, const std::string& path);
/// The same two with the value bytes as the registry stores them (text values
/// in UTF-16), names in UTF-8: for texts that the ANSI code page cannot hold.
void WriteStoredValues(HKEY root, const std::string& path, const ValueMap& values);
ValueMap ReadStoredValues(HKEY root, const std::string& path);
/// A REG_SZ value as RegSetValueExW stores `text`: UTF-16 and a zero.
zvk::ZRegistryValue Utf16Value(const std::wstring& text);

/// Every value of every key below `root`\`path` as stored, names in UTF-8,
/// keyed "subkey\\value" (the key's own values under "\\value"); for proving
/// nothing else changed.
ValueMap ReadStoredTree(HKEY root, const std::string& path);
/// The same as narrow reads name and give them.
ValueMap ReadTree(HKEY root, const std::string& path);

}  // namespace testing
