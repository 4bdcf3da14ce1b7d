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

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DifferenceWords kChangedMeanwhile = {Message::AddedInList, Message::ChangedInList,
                                               Message::RemovedInList};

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
        throw ChangedThenFailed(Phrase{
            Message::BackupGoneRewriteFailed, {{"path", ShownText(backup)}}, {{"failure", PhraseOf(error)}}});
    }
}

/// The lists as the module's command leaves a copy of `before`. When the
/// preview fails, or the real lists changed meanwhile, nothing is run: the
/// backup is removed, or named with the line that discards those changes.
ListsSnapshot Preview(const PluginModule& module, const ListsSnapshot& before, const std::wstring& backup,
                      Language language) {
    ListsSnapshot predicted;
    try {
        predicted = RunOnCopy(
            before, [&] { module.OnCommand(nullptr); }, language);
    } catch (const std::exception& error) {
        RemoveBackup(backup);
        throw HostFailure(Phrase{Message::PreviewFailed, {}, {{"failure", PhraseOf(error)}}});
    }
    if (const ListsSnapshot meanwhile = ReadLists(CurrentUser()); meanwhile != before) {
        // Whoever wrote, the line below discards it: it says so, naming what it discards.
        throw ChangedThenFailed(
            Phrase{Message::ChangedDuringPreview,
                   {},
                   {{"differences", NamedDifferences(before, meanwhile, kChangedMeanwhile)}}},
            UndoFile{backup, true}, Message::ToPutBackDiscarding);
    }
    return predicted;
}

/// The lists as the module's command leaves the real ones. A crash or an
/// exception it lets out ends the run with the line that undoes it from
/// `backup`; an exception that changed nothing, with the backup removed.
ListsSnapshot RunOnRealLists(const PluginModule& module, const ListsSnapshot& before,
                             const std::wstring& backup, Language language) {
    bool threw = false;
    {
        const ModuleFailureGuard guard(
            [&backup](const ModuleEnd& end) {
                Phrase said = end.crashed ? Phrase{Message::CrashedOnReal, {{"code", end.code}}}
                                          : Phrase{Message::AbortedOnReal, {}};
                said.phrases.push_back({"where", WhereTheListsWere(UndoFile{backup, true})});
                return said;
            },
            kExitChangedThenFailed, language);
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
        throw ChangedThenFailed(Phrase{Message::ChangedThenReadFailed, {}, {{"failure", PhraseOf(error)}}},
                                UndoFile{backup, true});
    }
    if (threw && after == before) {
        RemoveBackup(backup);
        throw HostFailure(Phrase{Message::CommandThrew, {}});
    }
    if (threw) throw ChangedThenFailed(Phrase{Message::ChangedThenThrew, {}}, UndoFile{backup, true});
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
    const ListsSnapshot predicted = Preview(module, before, backup, options.language);
    // From here on the lists may have changed: every way out says so.
    const ListsSnapshot after = RunOnRealLists(module, before, backup, options.language);
    if (after == before) {
        RemoveBackup(backup);
        Out() << Said(Message::RunRemovedNothing, options.language);
        return kExitDone;
    }
    std::string note;
    backup = BackupStillThere(store, backup, before, note, options.language);
    // The record of what the command left is what a restore compares the lists with.
    std::optional<Phrase> recordFailure;
    try {
        WriteRecord(backup, after);
    } catch (const std::exception& error) {
        recordFailure = PhraseOf(error);
    }
    int keptWithoutAnswer = 0;
    try {
        keptWithoutAnswer = PrintReport(options, store, backup, before, predicted, after, answers);
    } catch (const std::exception& error) {
        throw ChangedThenFailed(Phrase{Message::ChangedThenReportFailed, {}, {{"failure", PhraseOf(error)}}},
                                UndoFile{backup, recordFailure.has_value()});
    }
    if (!IsFile(backup)) {
        Out() << "\n";
        throw ChangedThenFailed(Phrase{Message::BackupRemovedDuringReport, {{"path", ShownText(backup)}}});
    }
    Out() << Said(Message::RunToUndo, options.language)
          << UndoLine(UndoFile{backup, recordFailure.has_value()}, options.language);
    Out() << note;
    PrintKeptWithoutAnswer(keptWithoutAnswer, options.language);
    if (recordFailure) {
        throw ChangedThenFailed(
            Phrase{Message::ChangedThenNoRecord, {}, {{"failure", std::move(*recordFailure)}}},
            UndoFile{backup, true});
    }
    return kExitDone;
}
