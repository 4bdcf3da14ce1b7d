#pragma once

#include <windows.h>

#include <chrono>
#include <string>

/// How long a command waits for another one that holds the backup folder.
inline constexpr std::chrono::seconds kBackupFolderWait{5};

/// Holds a backup folder for one command, so that commands writing or
/// pruning in the same folder do not interleave: a named mutex derived from
/// the folder's canonical path (upper case, links resolved as far as the
/// folder exists), so every spelling of one folder takes the same lock. A
/// lock left by a process that ended is taken over.
class BackupFolderLock {
public:
    /// Waits up to kBackupFolderWait; HostFailure saying the folder is busy
    /// and nothing was changed when another command still holds it.
    explicit BackupFolderLock(const std::wstring& folder);
    ~BackupFolderLock();
    BackupFolderLock(const BackupFolderLock&) = delete;
    BackupFolderLock& operator=(const BackupFolderLock&) = delete;

    /// The mutex's name for `folder`.
    static std::wstring NameFor(const std::wstring& folder);

private:
    HANDLE _mutex = nullptr;
};
