#pragma once

#include "CleanerFixture.h"
#include "ImportPatch.h"
#include "PlaceQueries.h"

#include <windows.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing {

/// A server share ("\\server\share"), a whole server ("\\server") or a
/// drive letter ("N:") whose attribute queries answer late, or only once
/// released. Under it, a name starting with "gone" is not there and one
/// starting with "file" is a file (dead in the folder list); anything else
/// (and the root folder) is a folder, so it survives in both lists.
struct SlowPlace {
    std::wstring root;
    DWORD answerAfter;  ///< milliseconds; INFINITE: only when released
    /// For a drive letter, what GetDriveTypeW says of it (DRIVE_REMOTE, ...).
    UINT driveType = DRIVE_REMOTE;
    /// Not 0: every query fails with this error once it answers.
    DWORD error = 0;
    /// Only the first query waits (a disk spinning up); the rest answer at once.
    bool onlyFirstQueryWaits = false;
    /// For a drive letter, how long GetDriveTypeW takes (a letter mapped to a server that is gone).
    DWORD driveTypeAfter = 0;
    /// Not negative: the place answers that many queries, then none until released.
    int answersBeforeSilence = -1;
};

/// Points the test program's imports of GetFileAttributesW and GetDriveTypeW
/// at stand-ins for the object's lifetime: paths below a slow place answer as
/// the place says, on whatever thread asks; every other path (the local disks)
/// goes to the real function. Under Wine no query ever blocks and removable or
/// network drives may not exist, so both answers are simulated here as
/// Windows gives them.
///
/// Destroying it releases every waiting query and waits until no place is in
/// flight any more, so no thread of the cleaner outlives the stand-ins' state.
class SlowPlaces {
public:
    explicit SlowPlaces(std::vector<SlowPlace> places);
    ~SlowPlaces();
    SlowPlaces(const SlowPlaces&) = delete;
    SlowPlaces& operator=(const SlowPlaces&) = delete;

    /// Every waiting query answers now, and every later one at once.
    void ReleaseAll();
    /// How many attribute queries a place has had.
    int Queries(const std::wstring& root) const;
    /// How many of them had answered by `tick` (GetTickCount64).
    int AnsweredBy(const std::wstring& root, unsigned long long tick) const;
    /// How many GetDriveTypeW calls for the slow places came on thread `threadId`.
    int DriveTypesAskedOn(DWORD threadId) const;
    /// How many came on any thread.
    int DriveTypesAsked() const;
    /// Waits until the cleaner has no place in flight and no query thread
    /// left (past its last query); false after `timeout` ms.
    static bool WaitUntilNoneInFlight(DWORD timeout);

    struct State;

private:
    std::unique_ptr<State> _state;
    std::unique_ptr<ScopedImportPatch> _attributes;
    std::unique_ptr<ScopedImportPatch> _driveType;
};

/// Milliseconds since an arbitrary start.
unsigned long long NowMs();

/// Whether a slow place answers `entry` not there: its name starts with "gone".
bool IsGone(const std::wstring& entry);
/// The entries that are not gone: what survives where every other path below
/// a slow place is there.
std::vector<std::wstring> LiveOf(const std::vector<std::wstring>& entries);

/// Both lists' entries, in order.
struct ListsBefore {
    std::vector<std::wstring> files, folders;
};
/// Stores both lists as UTF-16 values File1, File2, ...
void Store(const ListFixture& f, const ListsBefore& lists);
/// Checks that a list holds exactly `expected`, File1, File2, ...
void CheckList(const ListFixture& f, const char* key, const std::vector<std::wstring>& expected);
/// One run of the command with `answerTime`; its time in milliseconds.
unsigned long long TimedPass(std::chrono::milliseconds answerTime = kAnswerTime);
/// A text of the ANSI code page in UTF-16.
std::wstring Wide(const std::string& text);

/// A list now, as UTF-16 texts, File1 up to the first missing one.
std::vector<std::wstring> EntriesNow(const ListFixture& f, const char* key);
/// The file list now.
std::vector<std::wstring> FilesNow(const ListFixture& f);
/// How many entries of the file list now are gone.
int DeadLeft(const ListFixture& f);

}  // namespace testing
