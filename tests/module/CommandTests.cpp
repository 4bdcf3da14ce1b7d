// OnCommand through the export: it cleans both recent lists of the current
// user, and when memory runs out midway it returns to the host without an
// exception and without losing a surviving entry.

#include "ImportPatch.h"
#include "LumvaneModule.h"
#include "RecentListKeys.h"
#include "ScratchRegistry.h"
#include "TempFolder.h"

#include <doctest.h>

#include <set>
#include <string>

using testing::LumvaneModule;
using testing::StringValue;
using testing::ValueMap;

namespace {

/// Two simple lists: live and dead entries mixed, paths long enough that the
/// command's strings need the heap.
struct SimpleLists {
    testing::TempFolder temp;
    std::string liveFile = temp.MakeFile("a document that is still there.txt");
    std::string otherFile = temp.MakeFile("another document that is still there.txt");
    std::string liveFolder = temp.MakeFolder("a folder that is still there");
    std::string deadFile = temp.Join("a document that was deleted.txt");
    std::string deadFolder = temp.Join("a folder that was deleted");

    ValueMap FileList() const {
        return {{"File1", StringValue(deadFile)},
                {"File2", StringValue(liveFile)},
                {"File3", StringValue(deadFile + "x")},
                {"File4", StringValue(otherFile)}};
    }
    ValueMap FolderList() const {
        return {{"File1", StringValue(liveFile)},  // a file, not a folder
                {"File2", StringValue(deadFolder)},
                {"File3", StringValue(liveFolder)}};
    }
    ValueMap CleanFileList() const {
        return {{"File1", StringValue(liveFile)}, {"File2", StringValue(otherFile)}};
    }
    ValueMap CleanFolderList() const { return {{"File1", StringValue(liveFolder)}}; }

    void Write() const {
        testing::WriteValues(HKEY_CURRENT_USER, kRecentFileListKey, FileList());
        testing::WriteValues(HKEY_CURRENT_USER, kRecentFolderListKey, FolderList());
    }
};

/// One of the module's malloc calls fails: the one after `successesLeft`
/// successful calls; every other call gets its memory.
struct MallocFault {
    int successesLeft = 0;
    int failures = 0;
    void* real = nullptr;
};

MallocFault fault;

void* __cdecl FailingMalloc(size_t size) {
    if (fault.successesLeft-- == 0) {
        ++fault.failures;
        return nullptr;
    }
    return reinterpret_cast<void*(__cdecl*)(size_t)>(fault.real)(size);
}

/// Every allocation the module makes fails, by the C runtime's allocator and
/// by the heap's, its C++ runtime's own included (both reach them through the
/// module's imports).
struct NoMemory {
    testing::ScopedImportPatch malloc;
    testing::ScopedImportPatch calloc;
    testing::ScopedImportPatch realloc;
    testing::ScopedImportPatch heapAlloc;

    static void* __cdecl FailedMalloc(size_t) { return nullptr; }
    static void* __cdecl FailedCalloc(size_t, size_t) { return nullptr; }
    static void* __cdecl FailedRealloc(void*, size_t) { return nullptr; }
    static LPVOID WINAPI FailedHeapAlloc(HANDLE, DWORD, SIZE_T) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    explicit NoMemory(HMODULE module)
        : malloc(module, "msvcrt.dll", "malloc", reinterpret_cast<void*>(&FailedMalloc)),
          calloc(module, "msvcrt.dll", "calloc", reinterpret_cast<void*>(&FailedCalloc)),
          realloc(module, "msvcrt.dll", "realloc", reinterpret_cast<void*>(&FailedRealloc)),
          heapAlloc(module, "kernel32.dll", "HeapAlloc", reinterpret_cast<void*>(&FailedHeapAlloc)) {}
};

template <typename Work>
DWORD WINAPI RunWork(LPVOID work) {
    (*static_cast<Work*>(work))();
    return 0;
}

/// Runs `work` on a thread of its own, one that has never thrown, and waits
/// for it; the test fails unless the thread ends normally.
template <typename Work>
void OnFreshThread(Work work) {
    HANDLE thread = CreateThread(nullptr, 0, &RunWork<Work>, &work, 0, nullptr);
    REQUIRE_MESSAGE(thread != nullptr, "expected a thread, got error " << GetLastError());
    WaitForSingleObject(thread, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeThread(thread, &exitCode);
    CloseHandle(thread);
    CHECK_MESSAGE(exitCode == 0, "expected the thread to end normally, got exit code " << exitCode);
}

/// The text values of a list, as a set.
std::set<std::string> Paths(const ValueMap& values) {
    std::set<std::string> paths;
    for (const auto& [name, value] : values) paths.insert(value.data.substr(0, value.data.find('\0')));
    return paths;
}

}  // namespace

TEST_CASE("OnCommand cleans both recent lists of the current user") {
    testing::RedirectedCurrentUser user;
    SimpleLists lists;
    lists.Write();
    LumvaneModule module;

    module.OnCommand(nullptr);

    const ValueMap files = testing::ReadValues(HKEY_CURRENT_USER, kRecentFileListKey);
    const ValueMap folders = testing::ReadValues(HKEY_CURRENT_USER, kRecentFolderListKey);
    CHECK_MESSAGE(files == lists.CleanFileList(),
                  "expected File1, File2 = the two live documents, got " << files.size() << " values");
    CHECK_MESSAGE(folders == lists.CleanFolderList(),
                  "expected File1 = the live folder, got " << folders.size() << " values");
}

// The fault is a single failed allocation; every allocation failing from the
// command's start is the next case.
TEST_CASE("OnCommand returns to the host when an allocation fails, losing no surviving entry") {
    testing::RedirectedCurrentUser user;
    SimpleLists lists;
    LumvaneModule module;
    const std::set<std::string> fileSurvivors = Paths(lists.CleanFileList());
    const std::set<std::string> folderSurvivors = Paths(lists.CleanFolderList());
    const std::set<std::string> fileEntries = Paths(lists.FileList());
    const std::set<std::string> folderEntries = Paths(lists.FolderList());

    // Fail the first allocation, then the second, ... until a run makes fewer
    // calls than that: every point where the command allocates.
    int faultedRuns = 0;
    int interruptedRuns = 0;
    for (int successes = 0; successes < 1000; ++successes) {
        CAPTURE(successes);
        lists.Write();
        fault = {successes, 0, nullptr};
        {
            testing::ScopedImportPatch patch(module.Handle(), "msvcrt.dll", "malloc",
                                             reinterpret_cast<void*>(&FailingMalloc));
            fault.real = patch.Original();
            module.OnCommand(nullptr);  // an exception escaping here ends the test program
        }
        if (fault.failures == 0) break;
        ++faultedRuns;

        const ValueMap fileValues = testing::ReadValues(HKEY_CURRENT_USER, kRecentFileListKey);
        const ValueMap folderValues = testing::ReadValues(HKEY_CURRENT_USER, kRecentFolderListKey);
        if (fileValues != lists.CleanFileList() || folderValues != lists.CleanFolderList()) ++interruptedRuns;
        const std::set<std::string> files = Paths(fileValues);
        const std::set<std::string> folders = Paths(folderValues);
        for (const std::string& path : fileSurvivors) {
            CHECK_MESSAGE(files.contains(path), "expected the file list to keep " << path << ", got it lost");
        }
        for (const std::string& path : folderSurvivors) {
            CHECK_MESSAGE(folders.contains(path),
                          "expected the folder list to keep " << path << ", got it lost");
        }
        for (const std::string& path : files) {
            CHECK_MESSAGE(fileEntries.contains(path), "expected only original entries, got " << path);
        }
        for (const std::string& path : folders) {
            CHECK_MESSAGE(folderEntries.contains(path), "expected only original entries, got " << path);
        }
    }
    CHECK_MESSAGE(faultedRuns > 0, "expected the command to allocate, got no allocation to fail");
    // The failures did stop the command midway (the exception was raised and caught at the export).
    CHECK_MESSAGE(interruptedRuns > 0,
                  "expected some failed allocation to stop the command, got every run complete");
    CHECK_MESSAGE(fault.failures == 0, "expected a run to finish within 1000 allocations, got none");

    // After the failures the module is sound: the next command cleans the lists.
    lists.Write();
    module.OnCommand(nullptr);
    CHECK(testing::ReadValues(HKEY_CURRENT_USER, kRecentFileListKey) == lists.CleanFileList());
    CHECK(testing::ReadValues(HKEY_CURRENT_USER, kRecentFolderListKey) == lists.CleanFolderList());
}

// The first exception a thread raises needs that thread's exception state;
// the toolchain's C++ runtime allocates it then and ends the process when it
// cannot. Each case runs the command on a thread that has never thrown, with
// every allocation failing from the command's start: the host survives and
// the lists are as they were. Once the thread has run a command the state is
// there, and the command stops at its first allocation instead.
TEST_CASE("OnCommand with no memory at all returns to the host and changes nothing") {
    testing::RedirectedCurrentUser user;
    SimpleLists lists;
    LumvaneModule module;
    struct Case {
        const char* what;
        bool commandBefore;
    };
    const Case cases[] = {
        {"a thread's first command", false},
        {"after a command on the same thread", true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        lists.Write();
        OnFreshThread([&] {
            if (c.commandBefore) {
                module.OnCommand(nullptr);
                lists.Write();
            }
            NoMemory noMemory(module.Handle());
            module.OnCommand(nullptr);
        });
        const ValueMap files = testing::ReadValues(HKEY_CURRENT_USER, kRecentFileListKey);
        const ValueMap folders = testing::ReadValues(HKEY_CURRENT_USER, kRecentFolderListKey);
        CHECK_MESSAGE(files == lists.FileList(),
                      "expected the file list unchanged, got " << files.size() << " values");
        CHECK_MESSAGE(folders == lists.FolderList(),
                      "expected the folder list unchanged, got " << folders.size() << " values");
    }

    // Memory back: the same module cleans the lists.
    lists.Write();
    module.OnCommand(nullptr);
    CHECK(testing::ReadValues(HKEY_CURRENT_USER, kRecentFileListKey) == lists.CleanFileList());
}
