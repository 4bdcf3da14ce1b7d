// A long list that waits behind the other on the same disk, and that at the
// pace of the answers so far could not be judged and written back within the
// pass: judged in part it would be left as it stands, so it is not asked at
// all, and the next pass asks it first. One that fits is judged in the same
// pass.

#include "CleanerFixture.h"
#include "PlaceQueries.h"
#include "RecentListKeys.h"
#include "SlowPlaces.h"

#include <doctest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

using testing::CheckList;
using testing::ListFixture;
using testing::SlowPlaces;

namespace {

std::vector<std::wstring> Entries(const std::wstring& root, const wchar_t* name, int count) {
    std::vector<std::wstring> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i)
        entries.push_back(root + (i % 4 == 0 ? L"\\gone" : name) + std::to_wstring(i));
    return entries;
}

}  // namespace

// Run alone (cleaner_bound): the first list must be judged within its pass.
TEST_CASE("a long second list that cannot be judged in time is not asked; one that can, is") {
    struct HoldCase {
        const char* name;
        DWORD answerAfter;  ///< ms a query on the disk
        bool heldBack;
    };
    // At 1 ms a query the 3,000 folders would take 3 s after the files'
    // 0.6 s, against a deadline of 3 s: time enough for the files even where
    // each query takes twice as long.
    const HoldCase cases[] = {{"a disk at 1 ms a query", 1, true}, {"a disk answering at once", 0, false}};
    constexpr auto kDeadline = std::chrono::seconds(3);
    constexpr int kFiles = 600;
    constexpr int kFolders = 3 * static_cast<int>(kMovingAnyway);
    const std::wstring root = L"G:";
    const std::vector<std::wstring> files = Entries(root, L"\\file", kFiles);
    const std::vector<std::wstring> folders = Entries(root, L"\\dir", kFolders);
    for (const HoldCase& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        ListFixture f;
        testing::Store(f, {files, folders});
        SlowPlaces slow({{root, c.answerAfter, DRIVE_FIXED}});
        testing::TimedPass(kDeadline);
        REQUIRE(SlowPlaces::WaitUntilNoneInFlight(10000));
        CheckList(f, kRecentFileListKey, testing::LiveOf(files));
        // The files' queries and their root's, asked at their first miss.
        const int firstListQueries = kFiles + 1;
        if (c.heldBack) {
            CHECK_MESSAGE(slow.Queries(root) == firstListQueries, "expected none of the folders asked, got "
                                                                      << slow.Queries(root) - firstListQueries
                                                                      << " of their queries");
            CheckList(f, kRecentFolderListKey, folders);
            slow.ReleaseAll();
            testing::TimedPass();
        } else {
            CHECK_MESSAGE(slow.Queries(root) == firstListQueries + kFolders + 1,
                          "expected every folder asked in the same pass, got "
                              << slow.Queries(root) - firstListQueries << " queries of the folders");
        }
        CheckList(f, kRecentFolderListKey, testing::LiveOf(folders));
    }
}
