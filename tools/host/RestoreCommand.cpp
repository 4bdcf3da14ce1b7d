#include "Commands.h"

#include "BackupStore.h"
#include "HostError.h"
#include "ListReport.h"
#include "PathText.h"
#include "RecentLists.h"
#include "RegFile.h"
#include "RegistrySnapshot.h"
#include "RegistryWriter.h"
#include "ShownText.h"
#include "TextConversion.h"
#include "Utf8Console.h"

#include <optional>
#include <string>

namespace {

/// The lists a backup file holds, checked whole before anything is touched.
ListsSnapshot ReadBackup(const std::wstring& file, const char* what) {
    try {
        return ParseBackupFile(ReadWholeFile(file, kMaxBackupFileSize));
    } catch (const BackupFormatError& error) {
        throw HostFailure(ShownText(file) + " is not an intact Lumvane " + what + ": " + error.what() +
                          "; nothing was changed");
    } catch (const HostFailure& error) {
        throw HostFailure(std::string(error.what()) + "; nothing was changed");
    }
}

std::wstring ChosenBackup(const Options& options, const BackupStore& store) {
    if (!options.file.empty()) return FullPathOf(options.file);
    const std::optional<std::wstring> newest = store.Newest(kRunBackupKind);
    if (!newest) {
        throw HostFailure("no backup in " + ShownText(store.Folder()) +
                          " (\"lumvane-host run\" makes one); nothing was changed");
    }
    return *newest;
}

/// Whether the lists changed since the backup's command left them, with what
/// would be discarded shown. Without a record that cannot be told, which
/// counts as changed.
bool ChangedSince(const std::wstring& file, const ListsSnapshot& now) {
    const std::wstring recordPath = RecordPathOf(file);
    if (!IsFile(recordPath)) {
        Out() << "There is no record beside the backup of how its command left the lists (" +
                     ShownText(recordPath) + "), so what changed since cannot be told.\n\n";
        return true;
    }
    const ListsSnapshot left = ReadBackup(recordPath, "record");
    if (left == now) return false;
    Out() << "Changed since the backup's command left the lists; restoring discards this:\n";
    PrintChangesSince(kFileListTitle, kRecentFileListKeyW, left.files, now.files);
    PrintChangesSince(kFolderListTitle, kRecentFolderListKeyW, left.folders, now.folders);
    Out() << "\n";
    return true;
}

}  // namespace

int RestoreCommand(const Options& options) {
    const BackupStore store(options.backups);
    const std::wstring file = ChosenBackup(options, store);
    const ListsSnapshot saved = ReadBackup(file, "backup");
    const ListsSnapshot now = ReadLists(HKEY_CURRENT_USER);
    const ListsSnapshot target = WhatWritingLeaves(HKEY_CURRENT_USER, saved);

    Out() << "Restoring both lists from " << ShownText(file) << "\n\n";
    int changes = PrintRestoreChanges(kFileListTitle, kRecentFileListKeyW, now.files, target.files,
                                      target.files != saved.files);
    Out() << "\n";
    changes += PrintRestoreChanges(kFolderListTitle, kRecentFolderListKeyW, now.folders, target.folders,
                                   target.folders != saved.folders);
    Out() << "\n";
    if (now == target) {
        Out() << "Both lists already match the backup; nothing was changed.\n";
        return kExitDone;
    }
    if (ChangedSince(file, now) && !options.force) {
        Err() << "lumvane-host: the lists changed since the backup was made; nothing was changed. To restore "
                 "anyway, discarding what changed:\n  lumvane-host restore --force \""
              << ShownText(file) << "\"\n";
        return kExitRefused;
    }

    // The lists being replaced may hold entries added since; keep them too,
    // with the record of what this restore leaves, so it can be undone.
    std::wstring previous;
    try {
        previous = store.WriteNew(kRestoreBackupKind, FormatBackupFile(now));
        WriteRecord(previous, FormatBackupFile(target));
    } catch (const HostFailure& error) {
        if (!previous.empty()) RemoveBackup(previous);
        throw HostFailure(std::string(error.what()) + "; nothing was changed");
    }
    try {
        ReplaceLists(HKEY_CURRENT_USER, now, target);
    } catch (const HostFailure& error) {
        const std::string message = error.what();
        if (ReadLists(HKEY_CURRENT_USER) == now) {
            RemoveBackup(previous);
            throw HostFailure(message);
        }
        throw HostFailure(message + "; the lists as they were before are in " + ShownText(previous));
    }
    if (ReadLists(HKEY_CURRENT_USER) != target) {
        throw HostFailure(
            "the lists do not read back as the backup saved them (another program may have written "
            "to them meanwhile); the lists as they were before are in " +
            ShownText(previous));
    }
    store.Prune(kRestoreBackupKind, options.keep);
    Out() << "Both lists now match the backup (" << std::to_string(changes)
          << (changes == 1 ? " change" : " changes") << ").\n"
          << "The lists as they were just before: " << ShownText(previous) << "\nTo undo:\n"
          << "  lumvane-host restore \"" << ShownText(previous) << "\"\n";
    return kExitDone;
}
