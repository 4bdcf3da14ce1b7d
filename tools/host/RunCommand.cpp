#include "Commands.h"

#include "BackupStore.h"
#include "EntryAnswers.h"
#include "HostError.h"
#include "ListReport.h"
#include "ListVerdicts.h"
#include "PluginModule.h"
#include "RecentLists.h"
#include "RegFile.h"
#include "RegistrySnapshot.h"
#include "ScratchRedirect.h"
#include "TextConversion.h"
#include "Utf8Console.h"

#include <windows.h>

#include <string>

namespace {

/// Writes the backup of `before` and reads it back; no backup that restores exactly, no change.
std::wstring WriteCheckedBackup(const BackupStore& store, const ListsSnapshot& before) {
    std::wstring backup;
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
        RemoveBackup(backup);
        throw HostFailure("the backup " + WideToUtf8(backup) +
                          " did not read back as written; nothing was changed");
    }
    return backup;
}

}  // namespace

int RunCommand(const Options& options) {
    const PluginModule module(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
    const BackupStore store(options.backups);
    const ListsSnapshot before = ReadLists(HKEY_CURRENT_USER);
    const std::wstring backup = WriteCheckedBackup(store, before);
    // The reasons: slow places are asked while the module's command runs.
    EntryAnswers answers(before);

    // What list would predict now, to tell afterwards whether the real run did the same.
    const ListsSnapshot predicted = RunOnCopy(before, [&] { module.OnCommand(nullptr); });
    if (ReadLists(HKEY_CURRENT_USER) != before) {
        throw HostFailure(
            "the real recent lists changed while the preview ran (the module, or another "
            "program, wrote to them); the command was not run, and the lists as they were are in " +
            WideToUtf8(backup));
    }

    module.OnCommand(nullptr);
    const ListsSnapshot after = ReadLists(HKEY_CURRENT_USER);
    if (after == before) {
        RemoveBackup(backup);
        Out() << "The command removed nothing and changed nothing; no backup was kept.\n";
        return kExitDone;
    }
    // The record of what the command left is what a restore compares the lists with.
    WriteRecord(backup, FormatBackupFile(after));
    Out() << "Backup of both lists: " << WideToUtf8(backup) << "\n\n";

    answers.Finish();
    const JudgedList files = JudgeList(before.files, after.files, false, answers);
    const JudgedList folders = JudgeList(before.folders, after.folders, true, answers);
    PrintRemovedEntries(kFileListTitle, files);
    PrintRemovedEntries(kFolderListTitle, folders);
    Out() << "\n";
    PrintListNow(kFileListTitle, kRecentFileListKeyW, files);
    Out() << "\n";
    PrintListNow(kFolderListTitle, kRecentFolderListKeyW, folders);
    Out() << "\n";

    if (predicted != after) {
        Out() << "The command did not do what list predicted a moment before:\n";
        const int misses =
            PrintPredictionMisses(kFileListTitle, JudgeList(before.files, predicted.files, false, answers),
                                  files) +
            PrintPredictionMisses(kFolderListTitle,
                                  JudgeList(before.folders, predicted.folders, true, answers), folders);
        if (!misses) Out() << "  (the entries fared as predicted; other values of the keys differ)\n";
        Out() << "\n";
    }

    const int pruned = store.Prune(kRunBackupKind, options.keep);
    if (pruned) {
        Out() << "Removed " << std::to_string(pruned) << " older backup" << (pruned == 1 ? "" : "s")
              << "; the newest " << std::to_string(options.keep) << " are kept (--keep N keeps more).\n";
    }
    const int removed = files.Removed() + folders.Removed();
    Out() << "Removed " << std::to_string(removed) << (removed == 1 ? " entry" : " entries") << ". To undo:\n"
          << "  lumvane-host restore \"" << WideToUtf8(backup) << "\"\n";
    PrintKeptWithoutAnswer(KeptWithoutAnswer(files) + KeptWithoutAnswer(folders));
    return kExitDone;
}
