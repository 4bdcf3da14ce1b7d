#include "Commands.h"

#include "AnsiPath.h"
#include "BackupStore.h"
#include "HostError.h"
#include "ListReport.h"
#include "RecentLists.h"
#include "RegFile.h"
#include "RegistrySnapshot.h"
#include "RegistryWriter.h"
#include "TextConversion.h"
#include "Utf8Console.h"

#include <string>

int RestoreCommand(const Options& options) {
    const BackupStore store(options.backups);
    std::string file = options.file.empty() ? std::string() : FullPathOf(options.file);
    if (file.empty()) {
        const std::optional<std::string> newest = store.Newest(kRunBackupKind);
        if (!newest) {
            throw HostFailure("no backup in " + AnsiToUtf8(store.Folder()) +
                              " (\"lumvane-host run\" makes one); nothing was changed");
        }
        file = *newest;
    }

    // The whole file is read and checked before anything is touched.
    ListsSnapshot saved;
    try {
        saved = ParseBackupFile(ReadWholeFile(file, kMaxBackupFileSize));
    } catch (const BackupFormatError& error) {
        throw HostFailure(AnsiToUtf8(file) + " is not an intact Lumvane backup: " + error.what() +
                          "; nothing was changed");
    } catch (const HostFailure& error) {
        throw HostFailure(std::string(error.what()) + "; nothing was changed");
    }

    const ListsSnapshot now = ReadLists(HKEY_CURRENT_USER);
    Out() << "Restoring both lists from " << AnsiToUtf8(file) << "\n\n";
    int changes = PrintRestoreChanges(kFileListTitle, kRecentFileListKey, now.files, saved.files);
    Out() << "\n";
    changes += PrintRestoreChanges(kFolderListTitle, kRecentFolderListKey, now.folders, saved.folders);
    Out() << "\n";
    if (changes == 0) {
        Out() << "Both lists already match the backup; nothing was changed.\n";
        return 0;
    }

    // The lists being replaced may hold entries added since; keep them too.
    std::string previous;
    try {
        previous = store.WriteNew(kRestoreBackupKind, FormatBackupFile(now));
    } catch (const HostFailure& error) {
        throw HostFailure(std::string(error.what()) + "; nothing was changed");
    }
    try {
        WriteLists(HKEY_CURRENT_USER, saved, KeyLifetime::Persistent);
    } catch (const HostFailure& error) {
        throw HostFailure(std::string(error.what()) +
                          "; the lists are only partly restored (restore again), and " +
                          "the lists as they were before are in " + AnsiToUtf8(previous));
    }
    if (ReadLists(HKEY_CURRENT_USER) != saved) {
        throw HostFailure(
            "the lists do not read back as the backup saved them (another program may have written "
            "to them meanwhile); the lists as they were before are in " +
            AnsiToUtf8(previous));
    }
    Out() << "Both lists now match the backup (" << std::to_string(changes)
          << (changes == 1 ? " change" : " changes") << ").\n"
          << "The lists as they were just before: " << AnsiToUtf8(previous) << "\n";
    return 0;
}
