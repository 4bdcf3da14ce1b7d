#include "CleanerFixture.h"
#include "ImportPatch.h"
#include "RecentListCleaner.h"

#include <doctest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing::ListFixture;
using testing::Numbered;
using zvk::ZRegistryValue;

namespace {

struct Interrupted {};

// Counts the registry changes the cleaner makes; at change `g_stopAfter` it
// makes it and stops the pass there, as a killed host would. Otherwise the
// write or delete numbered `g_stopAfter` fails instead.
enum class Fault { StopAfterChange, FailWrite, FailDelete };
int g_changes;
int g_writes;
int g_deletes;
int g_stopAfter;
Fault g_fault;
void* g_realSetValue;
void* g_realDeleteValue;

using SetValueFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);
using DeleteValueFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR);

// Called after the real registry call, so the change numbered g_stopAfter is already stored when
// the pass stops. Writes and deletes share this count, and under the other two faults it stays at
// zero.
void AfterChange() {
    if (g_fault == Fault::StopAfterChange && ++g_changes == g_stopAfter) throw Interrupted{};
}

LSTATUS WINAPI CountingSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                DWORD size) {
    // Refused before the real call, so the value keeps its old content. Only the one numbered call
    // fails; later ones go through.
    if (g_fault == Fault::FailWrite && ++g_writes == g_stopAfter) return ERROR_ACCESS_DENIED;
    const LSTATUS status =
        reinterpret_cast<SetValueFn>(g_realSetValue)(key, name, reserved, type, data, size);
    AfterChange();
    return status;
}

LSTATUS WINAPI CountingDeleteValue(HKEY key, LPCWSTR name) {
    if (g_fault == Fault::FailDelete && ++g_deletes == g_stopAfter) return ERROR_ACCESS_DENIED;
    const LSTATUS status = reinterpret_cast<DeleteValueFn>(g_realDeleteValue)(key, name);
    AfterChange();
    return status;
}

/// Runs the command with the registry patched; true when it was interrupted.
bool RunPatched(int stopAfter, Fault fault) {
    g_changes = 0;
    g_writes = 0;
    g_deletes = 0;
    g_stopAfter = stopAfter;
    g_fault = fault;
    const HMODULE self = GetModuleHandleA(nullptr);
    testing::ScopedImportPatch setValue(self, "ADVAPI32.dll", "RegSetValueExW",
                                        reinterpret_cast<void*>(&CountingSetValue));
    testing::ScopedImportPatch deleteValue(self, "ADVAPI32.dll", "RegDeleteValueW",
                                           reinterpret_cast<void*>(&CountingDeleteValue));
    g_realSetValue = setValue.Original();
    g_realDeleteValue = deleteValue.Original();
    try {
        testing::CleanJudgingEverything();
    } catch (const Interrupted&) {
        return true;
    }
    return false;
}

std::string Text(const ZRegistryValue& value) {
    return value.data.substr(0, value.data.find('\0'));
}

// Checks presence only: leftovers and duplicates are acceptable after a broken pass, but an entry
// behind a gap counts as lost because ReadableEntries stops there.
void CheckSurvivorsReadable(const ListFixture& f, const char* list,
                            const std::vector<ZRegistryValue>& survivors) {
    const std::vector<std::string> readable = f.ReadableEntries(list);
    for (const ZRegistryValue& survivor : survivors) {
        CHECK_MESSAGE(std::find(readable.begin(), readable.end(), Text(survivor)) != readable.end(),
                      list << ": expected " << Text(survivor) << " still in the list, got "
                           << testing::Describe(f.GetList(list)));
    }
}

}  // namespace

TEST_CASE("a pass stopped anywhere leaves every survivor in the list") {
    ListFixture f;
    const std::vector<ZRegistryValue> files = {f.Entry("gone1.txt"), f.Entry("a.txt"), f.Entry("gone2.txt"),
                                               f.Entry("b.txt"),     f.Entry("a.txt"), f.Entry("d1"),
                                               f.Entry("gone3.txt"), f.Entry("c.txt")};
    const std::vector<ZRegistryValue> fileSurvivors = {f.Entry("a.txt"), f.Entry("b.txt"), f.Entry("d1"),
                                                       f.Entry("c.txt")};
    const std::vector<ZRegistryValue> folders = {f.Entry("b.txt"), f.Entry("d2"), f.Entry("gonedir"),
                                                 f.Entry("d1")};
    const std::vector<ZRegistryValue> folderSurvivors = {f.Entry("d2"), f.Entry("d1")};

    // Writes of the survivors, then the deletes of the tail, in both lists.
    const int totalChanges = 4 + 4 + 2 + 2;

    const auto storeLists = [&] {
        f.SetList(kRecentFileListKey, Numbered(files));
        f.SetList(kRecentFolderListKey, Numbered(folders));
    };
    const auto checkSurvivorsKept = [&] {
        CheckSurvivorsReadable(f, kRecentFileListKey, fileSurvivors);
        CheckSurvivorsReadable(f, kRecentFolderListKey, folderSurvivors);
    };
    // A later, undisturbed pass finishes the job exactly.
    const auto checkCleanRerun = [&] {
        testing::CleanJudgingEverything();
        CHECK(f.GetList(kRecentFileListKey) == Numbered(fileSurvivors));
        CHECK(f.GetList(kRecentFolderListKey) == Numbered(folderSurvivors));
    };

    SUBCASE("stopped after each change") {
        for (int stopAfter = 1; stopAfter <= totalChanges + 1; ++stopAfter) {
            CAPTURE(stopAfter);
            storeLists();

            const bool interrupted = RunPatched(stopAfter, Fault::StopAfterChange);
            CHECK_MESSAGE(interrupted == (stopAfter <= totalChanges),
                          "expected " << totalChanges << " changes in a whole pass, got " << g_changes);
            checkSurvivorsKept();

            checkCleanRerun();
        }
    }
    SUBCASE("a failed write ends the pass without deleting") {
        for (int failingWrite = 1; failingWrite <= 6; ++failingWrite) {
            CAPTURE(failingWrite);
            storeLists();

            CHECK_FALSE(RunPatched(failingWrite, Fault::FailWrite));
            checkSurvivorsKept();
            if (failingWrite <= 4) {
                // The file list stopped at that write: its tail is still there.
                CHECK_MESSAGE(f.ReadableEntries(kRecentFileListKey).size() == files.size(),
                              "expected no delete after the failed write, got "
                                  << testing::Describe(f.GetList(kRecentFileListKey)));
            }

            checkCleanRerun();
        }
    }
    SUBCASE("a failed delete ends the pass without leaving a gap") {
        for (int failingDelete = 1; failingDelete <= 4; ++failingDelete) {
            CAPTURE(failingDelete);
            storeLists();

            CHECK_FALSE(RunPatched(failingDelete, Fault::FailDelete));
            for (const char* list : {kRecentFileListKey, kRecentFolderListKey}) {
                const std::size_t values = f.GetList(list)->size();
                const std::size_t readable = f.ReadableEntries(list).size();
                CHECK_MESSAGE(readable == values, std::string(list)
                                                      << ": expected every value reachable from File1, got "
                                                      << testing::Describe(f.GetList(list)));
            }
            checkSurvivorsKept();

            checkCleanRerun();
        }
    }
}
