#include "Commands.h"

#include "BackupStore.h"
#include "HostError.h"
#include "ListReport.h"
#include "ListVerdicts.h"
#include "PluginModule.h"
#include "RecentLists.h"
#include "RegFile.h"
#include "RegistrySnapshot.h"
#include "TextConversion.h"
#include "Utf8Console.h"

#include <windows.h>

#include <string>

int RunCommand(const Options& options) {
    const PluginModule module(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
    const BackupStore store(options.backups);
    const ListsSnapshot before = ReadLists(HKEY_CURRENT_USER);

    // No backup that restores exactly, no change.
    std::string backup;
    try {
        backup = store.WriteNew(kRunBackupKind, FormatBackupFile(before));
    } catch (const HostFailure& error) {
        throw HostFailure(std::string(error.what()) + "; nothing was changed");
    }
    bool readsBack = false;
    try {
        readsBack = ParseBackupFile(ReadWholeFile(backup, kMaxBackupFileSize)) == before;
    } catch (const std::exception&) {
    }
    if (!readsBack) {
        DeleteFileA(backup.c_str());
        throw HostFailure("the backup " + AnsiToUtf8(backup) +
                          " did not read back as written; nothing was changed");
    }
    Out() << "Backup of both lists: " << AnsiToUtf8(backup) << "\n\n";

    module.OnCommand(nullptr);

    const ListsSnapshot after = ReadLists(HKEY_CURRENT_USER);
    const JudgedList files = JudgeList(before.files, after.files, false);
    const JudgedList folders = JudgeList(before.folders, after.folders, true);
    PrintRemovedEntries(kFileListTitle, files);
    PrintRemovedEntries(kFolderListTitle, folders);
    Out() << "\n";
    PrintListNow(kFileListTitle, kRecentFileListKey, files);
    Out() << "\n";
    PrintListNow(kFolderListTitle, kRecentFolderListKey, folders);
    Out() << "\n";

    const int removed = files.Removed() + folders.Removed();
    Out() << "Removed " << std::to_string(removed) << (removed == 1 ? " entry" : " entries") << ". To undo:\n"
          << "  lumvane-host restore \"" << AnsiToUtf8(backup) << "\"\n";
    return 0;
}
