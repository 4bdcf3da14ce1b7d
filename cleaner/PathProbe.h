#pragma once

#include "PathForms.h"

#include <atomic>
#include <optional>
#include <string>

/// What the file system says of one path.
enum class PathPresence : char {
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

/// The answer for a path that is not asked at all: Missing for an empty text,
/// NotAbsolute for a relative one; none for an absolute path, which is asked.
std::optional<PathPresence> JudgedUnasked(const std::wstring& path);

/// What the error of a failed attribute query says; the one reading of it that
/// the command, lumvane-host and the benchmark's floor share.
enum class AttributeError {
    NotThere,         ///< nothing by that name is there (if its drive is)
    RootUnreachable,  ///< its server, share or drive is out of reach: network and not-ready errors
    CannotTell,       ///< anything else: no access, ...
};
AttributeError ClassifyAttributeError(unsigned long error);

/// Asks the platform about the paths under one reachability root
/// ("\\server\share", "X:", or none), for one pass.
///
/// Only an answer that the path is not there counts as Missing, and on a
/// drive only once the drive's root is known to be there (asked once per
/// pass, at the first path not found). A root that fails with a network or
/// not-ready error, or a drive whose root is not there, is unreachable for
/// the rest of the pass: its paths are not asked again, so an offline server
/// costs one timeout per pass, not one per entry.
///
/// Several threads may ask through one object at once. It allocates nothing
/// and throws nothing: on a thread whose memory runs out even throwing would
/// end the process.
class RootProbe {
public:
    /// `root`: the paths' ReachabilityRoot; empty for none.
    explicit RootProbe(const std::wstring& root) noexcept;
    RootProbe(const RootProbe&) = delete;
    RootProbe& operator=(const RootProbe&) = delete;

    /// One path's answer, and whether the platform was asked for it: not for
    /// a root already out of reach, nor for an empty form. Only the asked ones
    /// say how long the place takes to answer.
    struct Answer {
        PathPresence presence;
        bool asked;
    };
    /// What the platform says of a path given as its QueryForm (empty: CannotTell).
    Answer Ask(const std::wstring& form) noexcept;
    /// On a drive, asks its root now, before any path is found missing: on a
    /// slow drive asked several paths at a time, so that each miss does not
    /// wait for a second slow query. Nothing elsewhere.
    void AskDriveRoot() noexcept;

private:
    enum class Known : char { Unasked, Asking, There, Gone };
    /// Whether the drive's root folder is there, asked by the first thread to need it.
    Known DriveRoot() noexcept;
    PathPresence Unreachable() noexcept;
    PathPresence AskPlatform(const std::wstring& form) noexcept;

    bool _hasRoot;
    wchar_t _driveRoot[4];  ///< "X:\" on a drive; empty otherwise
    std::atomic<Known> _driveRootKnown{Known::Unasked};
    std::atomic<bool> _unreachable{false};
};
