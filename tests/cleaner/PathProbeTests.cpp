#include "CleanerFixture.h"
#include "ImportPatch.h"
#include "PathProbe.h"
#include "RecentListCleaner.h"

#include <doctest.h>

#include <map>
#include <string>

using testing::ListFixture;
using testing::Numbered;
using testing::StringValue;

TEST_CASE("the reachability root of a path") {
    struct Case {
        const char* path;
        const char* root;
    };
    const Case cases[] = {
        {"C:\\Users\\me\\a.txt", "C:"},
        {"c:/x", "c:"},
        {"C:", "C:"},
        {"\\\\server\\share\\dir\\a.txt", "\\\\server\\share"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server", "\\\\server"},
        {"//server/share/a.txt", "//server/share"},
        {"\\\\?\\UNC\\server\\share\\a.txt", "\\\\server\\share"},
        {"\\\\?\\unc\\server\\share\\a.txt", "\\\\server\\share"},
        {"\\\\?\\D:\\a.txt", "D:"},
        {"\\\\.\\pipe\\x", ""},
        {"relative\\a.txt", ""},
        {"1:\\x", ""},
        {"", ""},
        // Code page 932: 0x95 0x5C is one character, not a name followed by a separator.
        {"\\\\\x95\x5C\\share\\a.txt", "\\\\\x95\x5C\\share"},
        {"\\\\server\\\x95\x5C\\a.txt", "\\\\server\\\x95\x5C"},
    };
    REQUIRE_MESSAGE(GetACP() == 932, "expected the test to run under code page 932, got " << GetACP());
    for (const Case& c : cases) {
        CAPTURE(c.path);
        const std::string root = ReachabilityRoot(c.path);
        CHECK_MESSAGE(root == c.root, "expected '" << c.root << "', got '" << root << "'");
    }
}

namespace {

// What the patched attribute query answers, by path, and how often it was asked.
struct FakeAnswer {
    DWORD attributes;  // INVALID_FILE_ATTRIBUTES: fail with `error`
    DWORD error;
};
std::map<std::string, FakeAnswer>* g_fakeAnswers;
std::map<std::string, int>* g_queries;

DWORD WINAPI FakeGetFileAttributesA(LPCSTR path) {
    ++(*g_queries)[path];
    const auto found = g_fakeAnswers->find(path);
    if (found == g_fakeAnswers->end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    SetLastError(found->second.error);
    return found->second.attributes;
}

}  // namespace

TEST_CASE("only a platform answer of 'not there' drops an entry; an unreachable root is asked once") {
    struct Case {
        const char* path;
        FakeAnswer answer;
        bool kept;
        int queries;
    };
    const DWORD failed = INVALID_FILE_ATTRIBUTES;
    const Case cases[] = {
        {"\\\\offline\\share\\a.txt", {failed, ERROR_BAD_NETPATH}, true, 1},
        {"\\\\OFFLINE\\Share\\b.txt", {failed, ERROR_BAD_NETPATH}, true, 0},  // same root, not asked
        {"\\\\?\\UNC\\offline\\share\\c.txt", {failed, ERROR_BAD_NETPATH}, true, 0},
        {"\\\\offline\\other\\d.txt", {FILE_ATTRIBUTE_NORMAL, 0}, true, 1},  // another share of that server
        {"\\\\online\\share\\gone.txt", {failed, ERROR_FILE_NOT_FOUND}, false, 1},
        {"\\\\online\\share\\x.txt", {FILE_ATTRIBUTE_ARCHIVE, 0}, true, 1},
        {"E:\\x.txt", {failed, ERROR_NOT_READY}, true, 1},
        {"e:\\y.txt", {failed, ERROR_NOT_READY}, true, 0},
        {"C:\\denied1.txt", {failed, ERROR_ACCESS_DENIED}, true, 1},  // says nothing of the root
        {"C:\\denied2.txt", {failed, ERROR_ACCESS_DENIED}, true, 1},
        {"C:\\too-long", {failed, ERROR_FILENAME_EXCED_RANGE}, true, 1},
        {"C:\\gone-path\\x", {failed, ERROR_PATH_NOT_FOUND}, false, 1},
        {"C:\\bad<name", {failed, ERROR_INVALID_NAME}, false, 1},
        {"C:\\bad:path", {failed, ERROR_BAD_PATHNAME}, false, 1},
        {"Q:\\x", {failed, ERROR_INVALID_DRIVE}, false, 1},
        {"\\\\timeout\\share\\x", {failed, ERROR_SEM_TIMEOUT}, true, 1},
        {"\\\\timeout\\share\\y", {failed, ERROR_SEM_TIMEOUT}, true, 0},
    };

    ListFixture f;
    std::map<std::string, FakeAnswer> answers;
    std::map<std::string, int> queries;
    testing::ValueMap before;
    testing::ValueMap expected;
    std::vector<testing::RegistryValue> survivors;
    int position = 0;
    for (const Case& c : cases) {
        answers[c.path] = c.answer;
        before["File" + std::to_string(++position)] = StringValue(c.path);
        if (c.kept) survivors.push_back(StringValue(c.path));
    }
    g_fakeAnswers = &answers;
    g_queries = &queries;

    for (const char* list : {kRecentFileListKey, kRecentFolderListKey}) {
        CAPTURE(list);
        // Folders must answer as folders to survive in the folder list.
        for (auto& [path, answer] : answers) {
            if (answer.attributes != failed) answer.attributes = FILE_ATTRIBUTE_DIRECTORY;
        }
        queries.clear();
        f.SetList(list, before);
        {
            testing::ScopedImportPatch patch(GetModuleHandleA(nullptr), "KERNEL32.dll", "GetFileAttributesA",
                                             reinterpret_cast<void*>(&FakeGetFileAttributesA));
            CleanRecentLists();
        }
        CHECK_MESSAGE(f.GetList(list) == Numbered(survivors),
                      "expected\n" << testing::Describe(Numbered(survivors)) << "got\n" << testing::Describe(f.GetList(list)));
        for (const Case& c : cases) {
            CAPTURE(c.path);
            CHECK_MESSAGE(queries[c.path] == c.queries, "expected " << c.queries << " queries, got " << queries[c.path]);
        }
        f.SetList(list, std::nullopt);
    }
}
