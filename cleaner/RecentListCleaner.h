#pragma once

#include "Deadline.h"
#include "PlaceQueries.h"
#include "RecentListKeys.h"

#include <chrono>

/// Cleans the recent-file list, then the recent-folder list. A list whose key
/// cannot be opened is skipped. Exceptions pass through: memory exhaustion,
/// and reading an entry of another type whose bytes the ANSI code page cannot
/// convert. Either comes before the first write, or leaves every survivor in
/// its list (see below).
///
/// Each list's entries File1, File2, ... up to the first that is missing or
/// holds no data are judged, and those whose path is not there (in the folder
/// list: that is not an existing folder) or that repeat an earlier survivor
/// are dropped; the survivors are renumbered File1...FileK in their old
/// order. Paths are judged, compared and written as the UTF-16 text stored. A
/// value that is there but cannot be read leaves its list unchanged.
///
/// Every path is asked off the calling thread (PlaceQueries), for both lists
/// at once, against one deadline: `deadline`, which the caller takes when the
/// editor calls it, or `answerTime` from this call. An entry whose answer has
/// not come by then is kept as it is; the command waits no longer, and an
/// answer that comes later changes nothing. The answers count only while
/// what they would leave to write back (every entry after a list's first dead
/// one, at what reading a value took) still fits before the end of writing
/// back, kCommandBound less kAfterWriting from the call; should writing back
/// still run on past it, it stops there as after a failed write (below), and
/// the next pass finishes the list.
///
/// A list whose first dead entry is above entries that had no answer keeps
/// those where they stand, unless moving them all up and deleting the tail
/// is no more than kMovingAnyway writes and deletes, or moves no more of them
/// than there are dead entries above (which the next pass would otherwise
/// ask again).
/// The judged survivors are then written from the top, and the places they
/// came from still hold what they held, for the next pass.
///
/// A list whose values anyone else changes between its first read and its
/// first write is not written at all: it stays as the other program left it,
/// for the next pass to clean. The other list is cleaned as ever.
///
/// Nothing is deleted until every survivor has been written to its new place,
/// and each write only replaces an entry that is dead or already moved up, so
/// a pass stopped at any point leaves every survivor in the list.
/// The editor's wait from its call to the command's return, at most: the
/// answers' deadline (kAnswerTime) and writing back what was judged by then.
inline constexpr std::chrono::milliseconds kCommandBound{2200};
/// Of that, what is kept after the last write for letting go of the lists.
inline constexpr std::chrono::milliseconds kAfterWriting{50};

void CleanRecentLists(Deadline deadline);
void CleanRecentLists(std::chrono::milliseconds answerTime = kAnswerTime);
