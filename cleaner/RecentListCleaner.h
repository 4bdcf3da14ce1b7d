#pragma once

#include "RecentListKeys.h"
#include "ZRegistry.h"

/// Cleans the recent-file list, then the recent-folder list. A list whose key
/// cannot be opened is skipped. Exceptions (memory exhaustion) pass through.
void CleanRecentLists();

/// One pass over an opened list key: drops the entries File1, File2, ... up to
/// the first that is missing or holds no data whose path is not there (with
/// `foldersOnly`: that is not an existing folder) or repeats an earlier
/// survivor, and renumbers the survivors File1...FileK in their old order.
/// Paths are judged, compared and written as the UTF-16 text stored. A value
/// that is there but cannot be read ends the pass with nothing changed.
///
/// Nothing is deleted until every survivor has been written to its new place,
/// and each write only replaces an entry that is dead or already moved up, so
/// a pass stopped at any point leaves every survivor in the list.
void CleanRecentList(zvk::ZRegistry& listKey, bool foldersOnly);
