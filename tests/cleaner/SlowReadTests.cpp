// Reading the lists counts against the editor's bound like everything else:
// a registry that answers each read slowly cannot hold the editor past it.

#include "CleanerFixture.h"
#include "ImportPatch.h"
#include "RecentListCleaner.h"
#include "RecentListKeys.h"

#include <windows.h>

#include <doctest.h>

#include <string>
#include <vector>

using testing::ListFixture;
using testing::Numbered;

namespace {

decltype(&RegQueryValueExW) g_realQuery;
DWORD g_readTakesMs;

// Each read of a value takes its time first (a registry hive paged out, a
// profile on a slow disk).
LSTATUS WINAPI SlowQuery(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD count) {
    Sleep(g_readTakesMs);
    return g_realQuery(key, name, reserved, type, data, count);
}

unsigned long long NowMs() {
    return GetTickCount64();
}

}  // namespace

TEST_CASE("a list whose reading alone runs past the bound: back within 2.2 s, both lists as they were") {
    ListFixture f;
    // 1,000 reads at 5 ms or more each take 5 s at the least, on any machine.
    constexpr int kEntries = 1000;
    g_readTakesMs = 5;
    std::vector<zvk::ZRegistryValue> files;
    files.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        files.push_back(f.Entry(i % 2 ? "a.txt" : "gone" + std::to_string(i) + ".txt"));
    const testing::ValueMap fileList = Numbered(files);
    const testing::ValueMap folderList = Numbered({f.Entry("d1"), f.Entry("gonedir")});
    f.SetList(kRecentFileListKey, fileList);
    f.SetList(kRecentFolderListKey, folderList);

    unsigned long long took = 0;
    {
        const testing::ScopedImportPatch patch(GetModuleHandleA(nullptr), "ADVAPI32.dll", "RegQueryValueExW",
                                               reinterpret_cast<void*>(&SlowQuery));
        g_realQuery = reinterpret_cast<decltype(&RegQueryValueExW)>(patch.Original());
        const unsigned long long calledAt = NowMs();
        CleanRecentLists();
        took = NowMs() - calledAt;
    }
    CHECK_MESSAGE(
        took <= static_cast<unsigned long long>(kCommandBound.count()),
        "expected the command back within " << kCommandBound.count() << " ms of its call, got " << took);
    // Its end unknown, a list is left exactly as it was; so is the one not read at all.
    CHECK_MESSAGE(f.GetList(kRecentFileListKey) == fileList,
                  "expected the file list untouched, got\n"
                      << testing::Describe(f.GetList(kRecentFileListKey)));
    CHECK_MESSAGE(f.GetList(kRecentFolderListKey) == folderList,
                  "expected the folder list untouched, got\n"
                      << testing::Describe(f.GetList(kRecentFolderListKey)));

    // Read at the registry's usual speed, the same lists are cleaned: the dead and the repeats go.
    testing::CleanJudgingEverything();
    CHECK(f.ReadableEntries(kRecentFileListKey) == std::vector<std::string>{f.At("a.txt")});
    CHECK(f.ReadableEntries(kRecentFolderListKey) == std::vector<std::string>{f.At("d1")});
}
