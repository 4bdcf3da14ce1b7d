#pragma once

#include "backups/BackupStore.h"
#include "lists/ListVerdicts.h"
#include "RecentListKeys.h"
#include "lists/RegistrySnapshot.h"
#include "text/Catalogue.h"

// The tables the commands print. Each list is headed by its name and key;
// entry lines are "  <name>  <column>  <path>" with columns as wide as the
// widest word of the language they are said in.

/// The list's name as a sentence names it: "recent file list".
std::string ListName(const RecentList& recent, Language language);

/// Every entry with its verdict (list).
void PrintJudgedList(const RecentList& recent, const JudgedList& list, Language language);
/// The entries the command removed, with why (run).
void PrintRemovedEntries(const RecentList& recent, const JudgedList& list, Language language);
/// The list as it now stands, each survivor with the name it had, and those
/// kept because their place did not answer in time (run).
void PrintListNow(const RecentList& recent, const JudgedList& list, Language language);
/// Where the command's real run did other than the preview predicted, one
/// line per entry; the number of such entries.
int PrintPredictionMisses(const RecentList& recent, const JudgedList& predicted, const JudgedList& real,
                          Language language);
/// The note after list's and run's report when entries were kept because
/// their place did not answer in time; nothing when `count` is 0.
void PrintKeptWithoutAnswer(int count, Language language);
/// What putting `target` over `now` changes in one key (restore); the number
/// of changes. `emptiedOnly`: the key was saved as absent, but keeps its
/// subkeys, so only its values go.
int PrintRestoreChanges(const RecentList& recent, const KeySnapshot& now, const KeySnapshot& target,
                        bool emptiedOnly, Language language);
/// What changed in one key since the command that made a backup left it as
/// `left`: what a restore would discard. Prints nothing when nothing did.
int PrintChangesSince(const RecentList& recent, const KeySnapshot& left, const KeySnapshot& now,
                      Language language);

/// How many older backups a command removed, if any, and how many older
/// ones stayed beyond the newest `keep`.
void PrintPrunedBackups(const PruneResult& pruned, int keep, Language language);
