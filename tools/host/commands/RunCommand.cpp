#include "commands/Commands.h"

#include "backups/BackupFolderLock.h"
#include "backups/BackupStore.h"
#include "lists/EntryAnswers.h"
#include "text/PathText.h"
#include "text/HostError.h"
#include "lists/ListDifferences.h"
#include "commands/ListReport.h"
#include "lists/ListVerdicts.h"
#include "module/ModuleFailureGuard.h"
#include "module/PluginModule.h"
#include "RecentListKeys.h"
#include "backups/RegFile.h"
#include "lists/RegistrySnapshot.h"
#include "module/ScratchRedirect.h"
#include "text/ShownText.h"
#include "text/TextConversion.h"
#include "text/Utf8Console.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr DifferenceWords kChangedMeanwhile = {"was added", "was changed", "was removed"};

constexpr char kChangedThen[] = "the recent lists were changed, then ";

/// The backup, still there after the command ran, or written anew when it
/// was lost meanwhile (its folder removed); `note` says so.
std::wstring BackupStillThere(const BackupStore& store, const std::wstring& backup,
                              const ListsSnapshot& before, std::string& note, Language language) {
    if (IsFile(backup)) return backup;
    try {
        std::wstring again = store.WriteNew(kRunBackupKind, before);
        note = Said(Message::RunBackupWrittenAgain, language, {{"path", ShownText(backup)}});
        return again;
    } catch (const std::exception& error) {
        throw ChangedThenFailed("the recent lists were changed, but the backup " + ShownText(backup) +
                                " was gone when the command had run, and writing it again failed (" +
                                error.what() + "); this tool cannot undo the change");
    }
}

/// The lists as the module's command leaves a copy of `before`. When the
/// preview fails, or the real lists changed meanwhile, nothing is run: the
/// backup is removed, or named with the line that discards those changes.
ListsSnapshot Preview(const PluginModule& module, const ListsSnapshot& before, const std::wstring& backup) {
    ListsSnapshot predicted;
    try {
        predicted = RunOnCopy(before, [&] { module.OnCommand(nullptr); });
    } catch (const std::exception& error) {
        RemoveBackup(backup);
        throw HostFailure("the preview failed: " + std::string(error.what()));
    }
    if (const ListsSnapshot meanwhile = ReadLists(CurrentUser()); meanwhile != before) {
        // Whoever wrote, the line below discards it: it says so, naming what it discards.
        throw ChangedThenFailed(
            "the real recent lists changed while the preview ran (the module, or another program, wrote to "
            "them: " +
                NamedDifferences(before, meanwhile, kChangedMeanwhile) + "); the command was not run",
            UndoFile{backup, true}, "to put them back, discarding those changes");
    }
    return predicted;
}

/// The lists as the module's command leaves the real ones. A crash or an
/// exception it lets out ends the run with the line that undoes it from
/// `backup`; an exception that changed nothing, with the backup removed.
ListsSnapshot RunOnRealLists(const PluginModule& module, const ListsSnapshot& before,
                             const std::wstring& backup) {
    bool threw = false;
    {
        const ModuleFailureGuard guard(
            [&backup](const std::string& what) {
                return "the module's command " + what +
                       " while it ran on the real recent lists, which may have been changed. " +
                       WhereTheListsWere(UndoFile{backup, true});
            },
            kExitChangedThenFailed);
        try {
            module.OnCommand(nullptr);
        } catch (...) {
            threw = true;
        }
    }
    ListsSnapshot after;
    try {
        after = ReadLists(CurrentUser());
    } catch (const std::exception& error) {
        throw ChangedThenFailed(
            kChangedThen + ("reading them back failed (" + std::string(error.what()) + ")"),
            UndoFile{backup, true});
    }
    constexpr char kThrew[] = "the module's command ended with an exception it did not handle";
    if (threw && after == before) {
        RemoveBackup(backup);
        throw HostFailure(kThrew);
    }
    if (threw) throw ChangedThenFailed(kChangedThen + std::string(kThrew), UndoFile{backup, true});
    return after;
}

/// The report of a run; how many entries were kept because their place did
/// not answer in time.
int PrintReport(const Options& options, const BackupStore& store, const std::wstring& backup,
                const ListsSnapshot& before, const ListsSnapshot& predicted, const ListsSnapshot& after,
                EntryAnswers& answers) {
    const Language language = options.language;
    Out() << Said(Message::RunBackup, language, {{"path", ShownText(backup)}});

    answers.Finish();
    const std::vector<JudgedList> judged = JudgeLists(before, after, answers);
    for (std::size_t list = 0; list < judged.size(); ++list)
        PrintRemovedEntries(kRecentLists[list], judged[list], language);
    Out() << "\n";
    for (std::size_t list = 0; list < judged.size(); ++list) {
        PrintListNow(kRecentLists[list], judged[list], language);
        Out() << "\n";
    }

    if (predicted != after) {
        Out() << Said(Message::RunNotAsPredicted, language);
        const std::vector<JudgedList> foreseen = JudgeLists(before, predicted, answers);
        int misses = 0;
        for (std::size_t list = 0; list < judged.size(); ++list)
            misses += PrintPredictionMisses(kRecentLists[list], foreseen[list], judged[list], language);
        if (!misses) Out() << Said(Message::RunFaredAsPredicted, language);
        Out() << "\n";
    }

    PrintPrunedBackups(store.Prune(kRunBackupKind, options.keep, backup), options.keep, language);
    int removed = 0;
    int keptWithoutAnswer = 0;
    for (const JudgedList& list : judged) {
        removed += list.Removed();
        keptWithoutAnswer += KeptWithoutAnswer(list);
    }
    Out() << Said(removed == 1 ? Message::RunRemovedEntry : Message::RunRemovedEntries, language,
                  {{"count", std::to_string(removed)}});
    return keptWithoutAnswer;
}

}  // namespace

int RunCommand(const Options& options) {
    const PluginModule module(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
    const BackupStore store(options.backups);
    // Held to the end: no other command writes or prunes in the folder meanwhile.
    const BackupFolderLock lock(store.Folder());
    const ListsSnapshot before = ReadLists(CurrentUser());
    // No backup that restores exactly (WriteNew reads it back), no change.
    std::wstring backup = store.WriteNew(kRunBackupKind, before);

    // The reasons: slow places are asked while the module's command runs.
    EntryAnswers answers(before);

    // What list would predict now, to tell afterwards whether the real run did the same.
    const ListsSnapshot predicted = Preview(module, before, backup);
    // From here on the lists may have changed: every way out says so.
    const ListsSnapshot after = RunOnRealLists(module, before, backup);
    if (after == before) {
        RemoveBackup(backup);
        Out() << Said(Message::RunRemovedNothing, options.language);
        return kExitDone;
    }
    std::string note;
    backup = BackupStillThere(store, backup, before, note, options.language);
    // The record of what the command left is what a restore compares the lists with.
    std::string recordFailure;
    try {
        WriteRecord(backup, after);
    } catch (const std::exception& error) {
        recordFailure = error.what();
    }
    int keptWithoutAnswer = 0;
    try {
        keptWithoutAnswer = PrintReport(options, store, backup, before, predicted, after, answers);
    } catch (const std::exception& error) {
        throw ChangedThenFailed(kChangedThen + ("the report failed (" + std::string(error.what()) + ")"),
                                UndoFile{backup, !recordFailure.empty()});
    }
    if (!IsFile(backup)) {
        Out() << "\n";
        throw ChangedThenFailed("the recent lists were changed, but the backup " + ShownText(backup) +
                                " was removed by another program before this report ended; this tool "
                                "cannot undo the change");
    }
    Out() << Said(Message::RunToUndo, options.language) << UndoLine(UndoFile{backup, !recordFailure.empty()});
    Out() << note;
    PrintKeptWithoutAnswer(keptWithoutAnswer, options.language);
    if (!recordFailure.empty()) {
        throw ChangedThenFailed(
            kChangedThen + ("the record of how the command left them could not be written (" + recordFailure +
                            "), so a restore cannot tell whether they changed since and "
                            "needs --force"),
            UndoFile{backup, true});
    }
    return kExitDone;
}
