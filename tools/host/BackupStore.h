#pragma once

#include <optional>
#include <string>

/// The folder that keeps the tool's backups, one file per backup, named by
/// the local date and time it was made: "<kind>-YYYYMMDD-HHMMSS.reg", with
/// "-2", "-3", ... added when two are made in the same second. Paths are ANSI.
class BackupStore {
public:
    /// `folder` empty: the per-user default (DefaultFolder).
    explicit BackupStore(const std::string& folder);

    /// %LOCALAPPDATA%\Lumvane\backups.
    static std::string DefaultFolder();

    const std::string& Folder() const noexcept { return _folder; }

    /// Writes `bytes` to a new file of this kind, creating the folder as
    /// needed, and gives its path. Never replaces a file; a file it could not
    /// finish is removed. Throws HostFailure.
    std::string WriteNew(const std::string& kind, const std::string& bytes) const;

    /// The most recent backup of this kind by the time in its name.
    std::optional<std::string> Newest(const std::string& kind) const;

private:
    std::string _folder;
};

/// Backups `run` makes before it changes the lists; the default for `restore`.
inline constexpr char kRunBackupKind[] = "recent-lists";
/// Backups `restore` makes of the lists it is about to replace.
inline constexpr char kRestoreBackupKind[] = "before-restore";

/// The whole file, up to `limit` bytes; HostFailure when it cannot be read or is larger.
std::string ReadWholeFile(const std::string& path, std::size_t limit);
