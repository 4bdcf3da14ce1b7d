#pragma once

#include <string>

namespace testing {

/// A fresh folder below %TEMP%, removed with everything in it when destroyed.
/// Paths are narrow text in the ANSI code page, as the plug-in sees them.
/// Throws std::runtime_error when a file or folder cannot be made; free of any
/// test framework, so the benchmark uses it too.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder's full path, without a trailing backslash.
    const std::string& Path() const noexcept { return _path; }
    /// Full path of `relative` inside the folder.
    std::string Join(const std::string& relative) const { return _path + "\\" + relative; }

    /// Creates a file (and missing parent folders) with a few bytes in it.
    std::string MakeFile(const std::string& relative) const;
    /// Creates a folder (and missing parents).
    std::string MakeFolder(const std::string& relative) const;

    /// The same three for names the ANSI code page may not hold.
    std::wstring Join(const std::wstring& relative) const;
    std::wstring MakeFile(const std::wstring& relative) const;
    std::wstring MakeFolder(const std::wstring& relative) const;

private:
    std::string _path;
};

/// Removes a file or a folder tree, whatever its names; true when nothing is left.
bool RemoveTree(const std::string& path);
bool RemoveTree(const std::wstring& path);

/// The folder that holds the running program, without a trailing backslash.
std::string ProgramFolder();

}  // namespace testing
