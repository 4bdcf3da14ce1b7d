#pragma once

#include <string>
#include <vector>

/// What the file system says of one path.
enum class PathPresence {
    File,             ///< exists and is not a directory
    Directory,        ///< exists and is a directory
    Missing,          ///< the platform says nothing is there (or the text is empty)
    RootUnreachable,  ///< its share, server or drive cannot be reached now (offline, unplugged, not ready)
    NotAbsolute,      ///< relative to a current folder or drive that is not the user's: not judged
    CannotTell,       ///< the platform gave another answer (no access, ...)
    NoAnswer,         ///< its place did not answer in time (or still had a query of its own out)
};

/// True for the answers that say the path exists or may exist: the entry stays.
bool MayExist(PathPresence presence);

/// What the error of a failed attribute query says; the one reading of it that
/// the command, lumvane-host and the benchmark's floor share.
enum class AttributeError {
    NotThere,         ///< nothing by that name is there (if its drive is)
    RootUnreachable,  ///< its server, share or drive is out of reach: network and not-ready errors
    CannotTell,       ///< anything else: no access, ...
};
AttributeError ClassifyAttributeError(unsigned long error);

/// Asks the platform whether paths exist, for one pass over a list.
///
/// Only an answer that the path is not there counts as Missing, and on a
/// drive only once the drive's root is known to be there. A root that fails
/// with a network or not-ready error, or a drive whose root is not there, is
/// unreachable for the rest of the pass: its paths are not asked again, so an
/// offline server costs one timeout per pass, not one per entry.
class PathProbe {
public:
    PathPresence Query(const std::wstring& path);

private:
    struct Root {
        std::wstring name;
        bool reachable;
    };
    Root* Find(const std::wstring& root);
    void Remember(const std::wstring& root, bool reachable);
    /// Asks for the drive's root folder once per pass.
    bool DriveRootExists(const std::wstring& drive);

    std::vector<Root> _roots;
};

/// PathProbe's rules for the paths of one place (paths sharing one
/// reachability root), allocating nothing: for a thread that must not throw
/// however short memory runs. The paths are given in their QueryForm, made
/// beforehand.
class PlaceProbe {
public:
    /// `root`: the paths' ReachabilityRoot ("\\server\share", "X:"; empty for none).
    explicit PlaceProbe(const std::wstring& root) noexcept;
    /// What the platform says of a path given as its QueryForm (empty: CannotTell).
    PathPresence Ask(const std::wstring& form) noexcept;

private:
    bool DriveRootExists() noexcept;

    enum class Known : char { Unasked, There, Gone };
    bool _hasRoot;
    wchar_t _driveRoot[4];  ///< "X:\" on a drive; empty otherwise
    Known _driveRootKnown = Known::Unasked;
    bool _unreachable = false;  ///< the root answered a network or not-ready error, or has no volume
};

/// True when two roots name the same place: compared as the platform compares names, ignoring case.
bool SameRoot(const std::wstring& a, const std::wstring& b);

/// The root a path's reachability depends on: "\\server\share" for UNC paths
/// (also behind "\\?\UNC\"), "X:" for drive paths (also behind "\\?\" or
/// "\\.\"), empty for other paths.
std::wstring ReachabilityRoot(const std::wstring& path);

/// True when the path names one place whatever the current folder and drive:
/// "X:\...", "\\server\share...", or behind "\\?\" or "\\.\".
bool IsAbsolutePath(const std::wstring& path);

/// The form in which the platform is asked about `path`: the path itself, or
/// for an absolute path of MAX_PATH characters or more its "\\?\" form, which
/// Windows without long-path support needs. Empty when no such form exists.
std::wstring QueryForm(const std::wstring& path);
