#pragma once

#include <optional>
#include <string>

/// The folder that keeps the tool's backups, one file per backup, named by
/// the local date and time it was made: "<kind>-YYYYMMDD-HHMMSS.reg", with
/// "-2", "-3", ... added when two are made in the same second. Beside each
/// backup lies its record, "<same name>.after.reg": the lists as the command
/// that made the backup left them, so a restore can tell what changed since.
class BackupStore {
public:
    /// `folder` empty: the per-user default (DefaultFolder).
    explicit BackupStore(const std::wstring& folder);

    /// %LOCALAPPDATA%\Lumvane\backups.
    static std::wstring DefaultFolder();

    const std::wstring& Folder() const noexcept { return _folder; }

    /// Writes `bytes` to a new file of this kind, creating the folder as
    /// needed, and gives its path. Never replaces a file; a file it could not
    /// finish is removed. Throws HostFailure.
    std::wstring WriteNew(const std::string& kind, const std::string& bytes) const;

    /// The most recent backup of this kind by the time in its name.
    std::optional<std::wstring> Newest(const std::string& kind) const;

    /// Removes all but the newest `keep` backups of this kind, each with its
    /// record; the number removed. A file that cannot be removed stays.
    int Prune(const std::string& kind, int keep) const;

private:
    std::wstring _folder;
};

/// Backups `run` makes before it changes the lists; the default for `restore`.
inline constexpr char kRunBackupKind[] = "recent-lists";
/// Backups `restore` makes of the lists it is about to replace.
inline constexpr char kRestoreBackupKind[] = "before-restore";

/// The record beside `backup`: its name with ".reg" replaced by ".after.reg".
std::wstring RecordPathOf(const std::wstring& backup);
/// Writes the record beside `backup`, replacing an older one. Throws HostFailure.
void WriteRecord(const std::wstring& backup, const std::string& bytes);
/// Removes a backup and its record.
void RemoveBackup(const std::wstring& backup);

/// The command line that puts back the lists `backup` holds, as a line of
/// output; `force` when a restore would otherwise refuse (no record, or the
/// lists stand other than its record says).
std::string UndoLine(const std::wstring& backup, bool force);

/// Whether `path` names an existing file (not a folder).
bool IsFile(const std::wstring& path);

/// The whole file, up to `limit` bytes; HostFailure when it cannot be read, is
/// a folder, or is larger.
std::string ReadWholeFile(const std::wstring& path, std::size_t limit);
