#pragma once

#include "lists/RegistrySnapshot.h"

#include <optional>
#include <string>

/// What a prune removed and what it kept beyond the newest it was asked to keep.
struct PruneResult {
    int removed = 0;
    int keptForRecord = 0;  ///< older backups kept because their record is not this tool's
    int notRemoved = 0;     ///< older backups that could not be removed
};

/// The folder that keeps the tool's backups, one file per backup, named by
/// the local date and time it was made: "<kind>-YYYYMMDD-HHMMSS.reg", with
/// "-2", "-3", ... added when two are made in the same second. Beside each
/// backup lies its record, "<same name>.after.reg": the lists as the command
/// that made the backup left them, so a restore can tell what changed since.
///
/// The tool knows its own files by their content, never by name alone: a file
/// counts as a backup only when it begins with the header and marker line it
/// writes (ReadBackupHead). Backups are ordered by the number in their stamp
/// line (one more than any other in the folder when written), which neither
/// the local clock nor a name from the future can turn back; backups of older
/// versions, which have no stamp, come before all stamped ones, ordered by
/// their files' last-write time (UTC), then by name. Commands that write or
/// prune here hold the folder's BackupFolderLock while they do.
class BackupStore {
public:
    /// `folder` empty: the per-user default (DefaultFolder).
    explicit BackupStore(const std::wstring& folder);

    /// %LOCALAPPDATA%\Lumvane\backups.
    static std::wstring DefaultFolder();

    const std::wstring& Folder() const noexcept { return _folder; }

    /// Writes the backup of `lists` to a new file of this kind, stamped after
    /// every backup in the folder, creating the folder as needed, and gives
    /// its path once it has read back as written. Never replaces a file; a
    /// file it could not finish, or that reads back otherwise, is removed. A
    /// backup larger than a restore reads (kMaxBackupFileSize) is refused
    /// before anything is written. Stamps stop at kLargestBackupNumber: a
    /// backup written when one in the folder has it gets it too. Throws
    /// HostFailure.
    std::wstring WriteNew(const std::string& kind, const ListsSnapshot& lists) const;

    /// The most recent backup of this kind, in the order above.
    std::optional<std::wstring> Newest(const std::string& kind) const;

    /// Removes all but the newest `keep` backups of this kind, each with its
    /// record; `own`, the backup the command has just written, stays whatever
    /// the order says. A backup whose record is not this tool's stays, and so
    /// does a file that cannot be removed.
    PruneResult Prune(const std::string& kind, int keep, const std::wstring& own) const;

private:
    std::wstring _folder;
};

/// Backups `run` makes before it changes the lists; the default for `restore`.
inline constexpr char kRunBackupKind[] = "recent-lists";
/// Backups `restore` makes of the lists it is about to replace.
inline constexpr char kRestoreBackupKind[] = "before-restore";

/// The record beside `backup`: its name with ".reg" replaced by ".after.reg".
std::wstring RecordPathOf(const std::wstring& backup);
/// Writes the record of `lists` beside `backup`, replacing an older one; one
/// too large to be read back is refused before anything is written, and one
/// that does not read back as written is removed. Throws HostFailure.
void WriteRecord(const std::wstring& backup, const ListsSnapshot& lists);
/// Removes a backup, then its record; a backup that stays keeps its record.
/// Whether the backup is gone.
bool RemoveBackup(const std::wstring& backup);
