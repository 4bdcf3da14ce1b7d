#pragma once

#include "ListVerdicts.h"
#include "RegistrySnapshot.h"

// The tables the commands print. Each list is headed by its name and key;
// entry lines are "  <name>  <column>  <path>" with fixed-width columns.

/// Every entry with its verdict (list).
void PrintJudgedList(const char* title, const wchar_t* keyPath, const JudgedList& list);
/// The entries the command removed, with why (run).
void PrintRemovedEntries(const char* title, const JudgedList& list);
/// The list as it now stands (run).
void PrintListNow(const char* title, const wchar_t* keyPath, const JudgedList& list);
/// What putting `saved` back over `now` changes in one key (restore); the number of changes.
int PrintRestoreChanges(const char* title, const wchar_t* keyPath, const KeySnapshot& now,
                        const KeySnapshot& saved);

inline constexpr char kFileListTitle[] = "recent file list";
inline constexpr char kFolderListTitle[] = "recent folder list";
