#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a path's text says of where it lies, read from the text alone (no
// query of the file system): the rules the cleaner, lumvane-host and the
// tests share.

/// 'A'-'Z' or 'a'-'z'.
bool IsDriveLetter(wchar_t c);

/// True when two texts are equal as the platform compares names (of files,
/// roots, places, registry values): ordinal, ignoring case.
bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b);
/// A hash that agrees with SameTextIgnoringCase: equal for any two texts it calls the same.
std::size_t RootHash(const std::wstring& root);

/// The root a path's reachability depends on: "\\server\share" for UNC paths
/// (also behind "\\?\UNC\"), "X:" for drive paths (also behind "\\?\" or
/// "\\.\"), empty for other paths. A UNC root is given with backslashes
/// whatever the path's slashes, so that every spelling names one place.
std::wstring ReachabilityRoot(const std::wstring& path);

/// The place a path is asked at, the unit whose slowness its paths share:
/// the server ("\\server", whatever the share), the drive letter ("X:"), or
/// for another "\\?\" or "\\.\" path that prefix and its first component
/// ("\\.\pipe").
std::wstring QueryPlace(const std::wstring& path);
/// The same, with the path's ReachabilityRoot at hand.
std::wstring QueryPlace(const std::wstring& path, const std::wstring& root);

/// The drive letter "X:..." names (also behind "\\?\" or "\\.\"); 0 for none.
wchar_t DriveLetterOf(const std::wstring& path);

/// True when the path names one place whatever the current folder and drive:
/// "X:\...", "\\server\share...", or behind "\\?\" or "\\.\".
bool IsAbsolutePath(const std::wstring& path);

/// The form in which the platform is asked about `path`: the path itself, or
/// for an absolute path of MAX_PATH characters or more its "\\?\" form, which
/// Windows without long-path support needs. Empty when no such form exists.
std::wstring QueryForm(const std::wstring& path);
