#pragma once

#include <string>
#include <vector>

/// What the file system says of one path.
enum class PathPresence {
    File,       ///< exists and is not a directory
    Directory,  ///< exists and is a directory
    Missing,    ///< the platform says nothing is there (or the text is empty)
    Unknown,    ///< the platform could not tell: offline share, no access, device not ready...
};

/// Asks the platform whether paths exist, for one pass over a list.
///
/// Only an answer that the path is not there counts as Missing; any other
/// failure is Unknown, so that an entry on an unreachable share survives.
/// Once a root (\\server\share or a drive) has failed with a network or
/// not-ready error, later paths under it are Unknown without asking again:
/// an offline server then costs one timeout per pass, not one per entry.
class PathProbe {
public:
    PathPresence Query(const std::string& path);

private:
    bool IsUnreachable(const std::string& root) const;

    std::vector<std::string> _unreachableRoots;
};

/// The root a path's reachability depends on: "\\server\share" for UNC paths
/// (also behind "\\?\UNC\"), "X:" for drive paths (also behind "\\?\" or
/// "\\.\"), empty for relative and other paths. Walks the text by characters
/// of the ANSI code page, so a trail byte equal to '\' is not a separator.
std::string ReachabilityRoot(const std::string& path);
