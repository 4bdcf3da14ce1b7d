#include "commands/Commands.h"

#include "backups/BackupFolderLock.h"
#include "backups/BackupStore.h"
#include "backups/FileBytes.h"
#include "text/HostError.h"
#include "lists/ListDifferences.h"
#include "commands/ListReport.h"
#include "text/PathText.h"
#include "RecentListKeys.h"
#include "backups/RegFile.h"
#include "lists/RegistrySnapshot.h"
#include "lists/RegistryWriter.h"
#include "text/ShownText.h"
#include "text/TextConversion.h"
#include "text/Utf8Console.h"

#include <exception>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace {

/// The lists a backup file holds, checked whole before anything is touched;
/// `notIntact` says which file it is (Message::NotIntactBackup, NotIntactRecord).
ListsSnapshot ReadBackup(const std::wstring& file, Message notIntact) {
    try {
        return ParseBackupFile(ReadWholeFile(file, kMaxBackupFileSize));
    } catch (const BackupFormatError& error) {
        throw HostFailure(Phrase{notIntact, {{"path", ShownText(file)}}, {{"reason", error.Told()}}});
    }
}

std::wstring ChosenBackup(const Options& options, const BackupStore& store) {
    if (!options.file.empty()) return FullPathOf(options.file);
    const std::optional<std::wstring> newest = store.Newest(kRunBackupKind);
    if (!newest) {
        throw HostFailure(Phrase{Message::NoBackupIn, {{"folder", ShownText(store.Folder())}}});
    }
    return *newest;
}

/// What the backup's record says of the lists now: whether they changed
/// since the backup's command left them, or why that cannot be told.
struct SinceRecord {
    enum Kind { Unchanged, Changed, NoRecord, DamagedRecord } kind = Unchanged;
    Phrase why;          ///< a clause, for every kind but Unchanged
    ListsSnapshot left;  ///< the record's lists, when it was read
};

SinceRecord CompareWithRecord(const std::wstring& file, const ListsSnapshot& now) {
    const std::wstring recordPath = RecordPathOf(file);
    SinceRecord since;
    if (!IsFile(recordPath)) {
        since.kind = SinceRecord::NoRecord;
        since.why = Phrase{Message::RestoreWhyNoRecord, {{"record", ShownText(recordPath)}}};
        return since;
    }
    try {
        since.left = ReadBackup(recordPath, Message::NotIntactRecord);
    } catch (const HostFailure& error) {
        since.kind = SinceRecord::DamagedRecord;
        since.why = Phrase{Message::RestoreWhyDamagedRecord, {}, {{"error", PhraseOf(error)}}};
        return since;
    }
    if (since.left == now) return since;
    since.kind = SinceRecord::Changed;
    since.why = Phrase{Message::RestoreWhyChangedSince, {}};
    return since;
}

/// What a restore over lists that changed since discards, as a table.
void PrintDiscarded(const SinceRecord& since, const ListsSnapshot& now, Message heading, Language language) {
    if (since.kind != SinceRecord::Changed) return;
    Out() << Said(heading, language);
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list)
        PrintChangesSince(kRecentLists[list], since.left[list], now[list], language);
    Out() << "\n";
}

/// What putting `target` over `now` changes, list by list; the number of changes.
int PrintPlan(const ListsSnapshot& now, const ListsSnapshot& target, const ListsSnapshot& saved,
              Language language) {
    int changes = 0;
    for (std::size_t list = 0; list < std::size(kRecentLists); ++list) {
        changes += PrintRestoreChanges(kRecentLists[list], now[list], target[list],
                                       target[list] != saved[list], language);
        Out() << "\n";
    }
    return changes;
}

/// `what`, then that the lists are not as they were and where they are as
/// they were before the restore.
Phrase NotAsTheyWere(Phrase what, const std::wstring& previous) {
    return Phrase{
        Message::NotAsTheyWere,
        {},
        {{"what", std::move(what)}, {"where", TheListsWereIn(previous, Message::ListsBeforeRestoreIn)}}};
}

/// Ends a restore that left the lists changed: `said`, then the line that
/// undoes it while keeping what another program wrote, which names a new
/// before-restore file of `keeping`, recorded as `found` (the lists as they
/// stand), or why there is none.
[[noreturn]] void FailWithUndoKeeping(const BackupStore& store, const Phrase& said,
                                      const ListsSnapshot& keeping, const ListsSnapshot& found) {
    std::wstring undo;
    try {
        undo = store.WriteNew(kRestoreBackupKind, keeping);
        WriteRecord(undo, found);
    } catch (const std::exception& error) {
        // Out of memory too: the lists are changed, so this ends as exit 4, never 1.
        if (!undo.empty()) RemoveBackup(undo);
        // The file of the lists as they were would also remove what the other program wrote: no undo line
        // names it.
        throw ChangedThenFailed(
            Phrase{Message::NoUndoKeeping, {}, {{"said", said}, {"failure", PhraseOf(error)}}});
    }
    throw ChangedThenFailed(HowToUndo(said, UndoFile{undo, false}, Message::ToPutBackKeeping));
}

/// Says that the lists were changed and then `what` failed, naming the lists
/// as they were before the restore (`before`, in `previous`) and the line
/// that puts them back. Values another program wrote meanwhile, in neither
/// `before` nor what the restore `wrote`, are kept by that line.
[[noreturn]] void FailAfterChange(const BackupStore& store, const Phrase& what, const ListsSnapshot& before,
                                  const ListsSnapshot& wrote, const std::wstring& previous) {
    const Phrase said = NotAsTheyWere(what, previous);
    const UndoFile putBack{previous, true};
    ListsSnapshot found;
    try {
        found = ReadLists(CurrentUser());
    } catch (const std::exception&) {
        throw ChangedThenFailed(HowToUndo(said, putBack, Message::ToPutBack));
    }
    const ListsSnapshot keeping = WithValuesOfNeither(before, wrote, found);
    if (keeping == before) throw ChangedThenFailed(HowToUndo(said, putBack, Message::ToPutBack));
    FailWithUndoKeeping(store, said, keeping, found);
}

/// How the lists read back differ from what the restore wrote: another
/// program wrote to them meanwhile.
constexpr DifferenceWords kWrittenMeanwhile = {Message::AddedByOther, Message::OtherDataInList,
                                               Message::MissingInList};

/// Says that the lists read back otherwise than the restore wrote them, as
/// another program wrote meanwhile, naming each difference, with the line
/// that undoes the restore and keeps what the other program wrote: the
/// lists as they were with its writes laid over them.
[[noreturn]] void FailReadBackDiffers(const BackupStore& store, const ListsSnapshot& before,
                                      const ListsSnapshot& wrote, const ListsSnapshot& found,
                                      const std::wstring& previous) {
    const Phrase differs{
        Message::ReadBackDiffers, {}, {{"differences", NamedDifferences(wrote, found, kWrittenMeanwhile)}}};
    FailWithUndoKeeping(store, NotAsTheyWere(differs, previous), WithChangesSince(before, wrote, found),
                        found);
}

/// For a restore large enough to take a while: a line on stderr per tenth
/// of the values written.
std::function<void()> ProgressEvery(std::size_t total, Language language) {
    constexpr std::size_t kQuietBelow = 20000;
    if (total < kQuietBelow) return {};
    Err() << Said(Message::RestoreWriting, language, {{"total", std::to_string(total)}});
    return [total, language, done = std::size_t{0}]() mutable {
        if (++done % (total / 10) == 0 || done == total) {
            Err() << Said(Message::RestoreWritten, language,
                          {{"done", std::to_string(done)}, {"total", std::to_string(total)}});
        }
    };
}

/// A restore refused, as the lists changed since the backup's command left
/// them or that cannot be told: the refusal first, as what follows is a plan
/// that was not carried out, then the line that restores anyway, last.
int Refuse(const std::wstring& file, const SinceRecord& since, const ListsSnapshot& now,
           const ListsSnapshot& target, const ListsSnapshot& saved, Language language) {
    const std::string why = Said(since.why, language);
    Out() << Said(Message::RestoreNotRestored, language, {{"path", ShownText(file)}, {"why", why}});
    PrintDiscarded(since, now, Message::RestoreWouldDiscard, language);
    Out() << Said(Message::RestoreWhatWouldChange, language);
    PrintPlan(now, target, saved, language);
    Err() << Said(Message::RestoreRefusedLastLine, language, {{"why", why}})
          << UndoLine(UndoFile{file, true}, language);
    return kExitRefused;
}

}  // namespace

int RestoreCommand(const Options& options) {
    const BackupStore store(options.backups);
    const BackupFolderLock lock(store.Folder());
    const std::wstring file = ChosenBackup(options, store);
    const ListsSnapshot saved = ReadBackup(file, Message::NotIntactBackup);
    // The one read that the plan, the before-restore file and the removals all come from.
    const ListsSnapshot now = ReadLists(CurrentUser());
    const ListsSnapshot target = WhatWritingLeaves(CurrentUser(), saved);

    const Language language = options.language;
    if (now == target) {
        Out() << Said(Message::RestoreAlreadyMatches, language);
        return kExitDone;
    }
    const SinceRecord since = CompareWithRecord(file, now);
    if (since.kind != SinceRecord::Unchanged && !options.force)
        return Refuse(file, since, now, target, saved, language);
    if (since.kind != SinceRecord::Unchanged)
        Out() << Said(Message::RestoreAnyway, language, {{"why", Said(since.why, language)}});
    PrintDiscarded(since, now, Message::RestoreDiscards, language);
    Out() << Said(Message::RestoreFrom, language, {{"path", ShownText(file)}});
    const int changes = PrintPlan(now, target, saved, language);

    // The lists being replaced may hold entries added since; keep them too,
    // with the record of what this restore leaves, so it can be undone.
    std::wstring previous;
    try {
        previous = store.WriteNew(kRestoreBackupKind, now);
        WriteRecord(previous, target);
    } catch (const std::exception&) {
        // No half-made before-restore file is left to be taken as the newest.
        if (!previous.empty()) RemoveBackup(previous);
        throw;
    }
    try {
        ReplaceLists(CurrentUser(), now, target,
                     ProgressEvery(target.files.values.size() + target.folders.values.size(), language));
    } catch (const ChangedThenFailed& error) {
        FailAfterChange(store, error.Told(), now, target, previous);
    } catch (const HostFailure&) {
        // Put back whole, keys included: the backup of an unchanged state is not kept.
        RemoveBackup(previous);
        throw;
    } catch (const std::exception& error) {
        FailAfterChange(store, Phrase{Message::RestoringFailed, {}, {{"failure", PhraseOf(error)}}}, now,
                        target, previous);
    }
    // From here on the lists have changed: every way out says so.
    try {
        const ListsSnapshot readBack = ReadLists(CurrentUser());
        if (readBack != target) FailReadBackDiffers(store, now, target, readBack, previous);
        PrintPrunedBackups(store.Prune(kRestoreBackupKind, options.keep, previous), options.keep, language);
        if (!IsFile(previous)) {
            throw ChangedThenFailed(Phrase{Message::PreviousGone, {{"path", ShownText(previous)}}});
        }
        Out() << Said(changes == 1 ? Message::RestoreDoneChange : Message::RestoreDoneChanges, language,
                      {{"count", std::to_string(changes)}, {"path", ShownText(previous)}})
              << UndoLine(UndoFile{previous, false}, language);
    } catch (const ChangedThenFailed&) {
        throw;
    } catch (const std::exception& error) {
        FailAfterChange(store, Phrase{Message::RestoredThenReportFailed, {}, {{"failure", PhraseOf(error)}}},
                        now, target, previous);
    }
    return kExitDone;
}
