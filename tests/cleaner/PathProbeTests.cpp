#include "CleanerFixture.h"
#include "CodePageText.h"
#include "ImportPatch.h"
#include "PathProbe.h"
#include "RecentListCleaner.h"

#include <doctest.h>

#include <chrono>
#include <map>
#include <string>

using testing::ListFixture;
using testing::Numbered;
using testing::Utf16Value;
using zvk::ZRegistryValue;

TEST_CASE("a path's reachability root, place, drive letter, and whether it names one place") {
    struct Case {
        const wchar_t* path;
        const wchar_t* root;
        const wchar_t* place;
        wchar_t drive;
        bool absolute;
    };
    const Case cases[] = {
        {L"C:\\Users\\me\\a.txt", L"C:", L"C:", L'C', true},
        {L"c:/x", L"c:", L"c:", L'c', true},
        {L"C:", L"C:", L"C:", L'C', false},  // drive-relative: the current folder of C:
        {L"C:notes.txt", L"C:", L"C:", L'C', false},
        // A server is one place whatever its shares: it answers for them alike.
        {L"\\\\server\\share\\dir\\a.txt", L"\\\\server\\share", L"\\\\server", 0, true},
        {L"\\\\server\\share", L"\\\\server\\share", L"\\\\server", 0, true},
        {L"\\\\server", L"\\\\server", L"\\\\server", 0, true},
        // Slashes or backslashes, one place: the root and place in one spelling.
        {L"//server/share/a.txt", L"\\\\server\\share", L"\\\\server", 0, true},
        {L"\\\\server/share/a.txt", L"\\\\server\\share", L"\\\\server", 0, true},
        {L"/\\server\\share/a.txt", L"\\\\server\\share", L"\\\\server", 0, true},
        {L"//server", L"\\\\server", L"\\\\server", 0, true},
        {L"\\\\?\\UNC\\server\\share\\a.txt", L"\\\\server\\share", L"\\\\server", 0, true},
        {L"\\\\?\\unc\\server\\share\\a.txt", L"\\\\server\\share", L"\\\\server", 0, true},
        {L"\\\\?\\D:\\a.txt", L"D:", L"D:", L'D', true},
        {L"\\\\.\\pipe\\x", L"", L"\\\\.\\pipe", 0, true},
        {L"\\\\.\\device", L"", L"\\\\.\\device", 0, true},
        {L"\\dir\\x.txt", L"", L"\\dir\\x.txt", 0, false},  // root-relative: the current drive
        {L"relative\\a.txt", L"", L"relative\\a.txt", 0, false},
        {L"notes.txt", L"", L"notes.txt", 0, false},
        {L"1:\\x", L"", L"1:\\x", 0, false},
        {L"", L"", L"", 0, false},
        {L"\\\\\u5927\\\u5171\u6709\\a.txt", L"\\\\\u5927\\\u5171\u6709", L"\\\\\u5927", 0, true},
    };
    for (const Case& c : cases) {
        CAPTURE(testing::InCodePage(c.path, CP_UTF8));
        const std::wstring root = ReachabilityRoot(c.path);
        CHECK_MESSAGE(root == c.root, "expected root '" << testing::InCodePage(c.root, CP_UTF8) << "', got '"
                                                        << testing::InCodePage(root, CP_UTF8) << "'");
        if (c.absolute) {
            const std::wstring place = QueryPlace(c.path);
            CHECK_MESSAGE(place == c.place, "expected place '" << testing::InCodePage(c.place, CP_UTF8)
                                                               << "', got '"
                                                               << testing::InCodePage(place, CP_UTF8) << "'");
        }
        CHECK_MESSAGE(DriveLetterOf(c.path) == c.drive, "expected drive "
                                                            << static_cast<int>(c.drive) << ", got "
                                                            << static_cast<int>(DriveLetterOf(c.path)));
        CHECK_MESSAGE(IsAbsolutePath(c.path) == c.absolute, "expected absolute " << c.absolute);
    }
}

TEST_CASE("names of one place hash alike, as the platform compares them") {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    };
    const Case cases[] = {
        {L"\\\\Server", L"\\\\SERVER", true},
        {L"c:", L"C:", true},
        {L"\\\\\u00e9t\u00e9", L"\\\\\u00c9T\u00c9", true},                        // accented Latin
        {L"\\\\\u0444\u0430\u0439\u043b", L"\\\\\u0424\u0410\u0419\u041b", true},  // Cyrillic
        {L"\\\\server", L"\\\\server2", false},
        {L"\\\\server", L"//server", false},  // separators are not folded; asked as two places
    };
    for (const Case& c : cases) {
        CAPTURE(testing::InCodePage(c.a, CP_UTF8));
        CHECK_MESSAGE(SameTextIgnoringCase(c.a, c.b) == c.same, "expected same " << c.same);
        if (c.same) CHECK_MESSAGE(RootHash(c.a) == RootHash(c.b), "expected equal hashes for one place");
    }
}

namespace {

// What the patched attribute query answers, by path, and how often it was asked.
struct FakeAnswer {
    DWORD attributes;  // INVALID_FILE_ATTRIBUTES: fail with `error`
    DWORD error;
};
std::map<std::wstring, FakeAnswer>* g_fakeAnswers;
std::map<std::wstring, int>* g_queries;
// Places other than local disks are asked on threads of their own, at once.
SRWLOCK g_queriesLock = SRWLOCK_INIT;

// Windows without long-path support answers "path not found" to a path of
// MAX_PATH characters or more that lacks the "\\?\" prefix. Wine has no such
// limit, so the fake answers the way Windows documents.
DWORD WINAPI FakeGetFileAttributesW(LPCWSTR path) {
    AcquireSRWLockExclusive(&g_queriesLock);
    ++(*g_queries)[path];
    ReleaseSRWLockExclusive(&g_queriesLock);
    const std::wstring text = path;
    if (text.size() >= MAX_PATH && text.rfind(L"\\\\?\\", 0) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    const auto found = g_fakeAnswers->find(text);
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
        std::wstring path;
        FakeAnswer answer;
        bool kept;
        int queries;  // of the path itself
    };
    const DWORD failed = INVALID_FILE_ATTRIBUTES;
    const std::wstring longName(300, L'n');
    const Case cases[] = {
        {L"\\\\offline\\share\\a.txt", {failed, ERROR_BAD_NETPATH}, true, 1},
        {L"\\\\OFFLINE\\Share\\b.txt", {failed, ERROR_BAD_NETPATH}, true, 0},  // same root, not asked
        {L"\\\\?\\UNC\\offline\\share\\c.txt", {failed, ERROR_BAD_NETPATH}, true, 0},
        {L"\\\\offline\\other\\d.txt", {FILE_ATTRIBUTE_NORMAL, 0}, true, 1},  // another share of that server
        {L"\\\\online\\share\\gone.txt", {failed, ERROR_FILE_NOT_FOUND}, false, 1},
        {L"\\\\online\\share\\x.txt", {FILE_ATTRIBUTE_ARCHIVE, 0}, true, 1},
        // What Wine answers for a server it cannot find.
        {L"\\\\nonexistent\\share\\x", {failed, ERROR_BAD_DEV_TYPE}, true, 1},
        {L"\\\\nonexistent\\share\\y", {failed, ERROR_BAD_DEV_TYPE}, true, 0},
        {L"\\\\mapped\\share\\x", {failed, ERROR_NOT_CONNECTED}, true, 1},
        {L"\\\\mapped\\share\\y", {failed, ERROR_NOT_CONNECTED}, true, 0},
        {L"E:\\x.txt", {failed, ERROR_NOT_READY}, true, 1},
        {L"e:\\y.txt", {failed, ERROR_NOT_READY}, true, 0},
        {L"C:\\denied1.txt", {failed, ERROR_ACCESS_DENIED}, true, 1},  // says nothing of the root
        {L"C:\\denied2.txt", {failed, ERROR_ACCESS_DENIED}, true, 1},
        {L"C:\\too-long", {failed, ERROR_FILENAME_EXCED_RANGE}, true, 1},
        {L"C:\\gone-path\\x", {failed, ERROR_PATH_NOT_FOUND}, false, 1},
        {L"C:\\bad<name", {failed, ERROR_INVALID_NAME}, false, 1},
        {L"C:\\bad:path", {failed, ERROR_BAD_PATHNAME}, false, 1},
        // No volume behind these letters now: their entries wait for it.
        {L"Q:\\x", {failed, ERROR_INVALID_DRIVE}, true, 1},
        {L"q:\\y", {failed, ERROR_PATH_NOT_FOUND}, true, 0},
        {L"R:\\stick\\gone.txt", {failed, ERROR_PATH_NOT_FOUND}, true, 1},
        {L"\\\\timeout\\share\\x", {failed, ERROR_SEM_TIMEOUT}, true, 1},
        {L"\\\\timeout\\share\\y", {failed, ERROR_SEM_TIMEOUT}, true, 0},
        // Judged against a current folder that is not the user's: kept, never asked.
        {L"notes.txt", {failed, ERROR_FILE_NOT_FOUND}, true, 0},
        {L"C:notes.txt", {failed, ERROR_FILE_NOT_FOUND}, true, 0},
        {L"\\dir\\x.txt", {failed, ERROR_FILE_NOT_FOUND}, true, 0},
        // Long paths are asked in their "\\?\" form (see the fake above).
        {L"C:\\long\\" + longName, {failed, ERROR_FILE_NOT_FOUND}, true, 0},
        {L"C:\\long\\gone-" + longName, {failed, ERROR_FILE_NOT_FOUND}, false, 0},
        {L"C:\\long\\sub\\..\\" + longName + L"2", {failed, ERROR_FILE_NOT_FOUND}, true, 0},
        {L"\\\\online\\share\\" + longName, {failed, ERROR_FILE_NOT_FOUND}, true, 0},
    };
    // The "\\?\" forms of the long paths that exist, and the drive roots.
    const std::map<std::wstring, FakeAnswer> forms = {
        {L"\\\\?\\C:\\long\\" + longName, {FILE_ATTRIBUTE_NORMAL, 0}},
        {L"\\\\?\\C:\\long\\" + longName + L"2", {FILE_ATTRIBUTE_NORMAL, 0}},
        {L"\\\\?\\UNC\\online\\share\\" + longName, {FILE_ATTRIBUTE_NORMAL, 0}},
        {L"C:\\", {FILE_ATTRIBUTE_DIRECTORY, 0}},
    };
    // Each drive root is asked once per pass, and only because an entry was not found.
    const std::map<std::wstring, int> rootQueries = {{L"C:\\", 1}, {L"Q:\\", 1}, {L"R:\\", 1}, {L"E:\\", 0}};

    ListFixture f;
    std::map<std::wstring, FakeAnswer> answers;
    std::map<std::wstring, int> queries;
    testing::ValueMap before;
    std::vector<ZRegistryValue> survivors;
    int position = 0;
    for (const Case& c : cases) {
        answers[c.path] = c.answer;
        before["File" + std::to_string(++position)] = Utf16Value(c.path);
        if (c.kept) survivors.push_back(Utf16Value(c.path));
    }
    g_fakeAnswers = &answers;
    g_queries = &queries;

    for (const char* list : {kRecentFileListKey, kRecentFolderListKey}) {
        const std::string listName = list;
        CAPTURE(listName);
        answers.insert(forms.begin(), forms.end());
        // Folders must answer as folders to survive in the folder list.
        for (auto& [path, answer] : answers) {
            if (answer.attributes != failed) answer.attributes = FILE_ATTRIBUTE_DIRECTORY;
        }
        queries.clear();
        f.SetWideList(list, before);
        {
            testing::ScopedImportPatch patch(GetModuleHandleA(nullptr), "KERNEL32.dll", "GetFileAttributesW",
                                             reinterpret_cast<void*>(&FakeGetFileAttributesW));
            testing::CleanJudgingEverything();
        }
        const auto after = f.GetWideList(list);
        CHECK_MESSAGE(after == Numbered(survivors), "expected\n"
                                                        << testing::Describe(Numbered(survivors)) << "got\n"
                                                        << testing::Describe(after));
        for (const Case& c : cases) {
            CAPTURE(testing::InCodePage(c.path.substr(0, 40), CP_UTF8));
            CHECK_MESSAGE(queries[c.path] == c.queries,
                          "expected " << c.queries << " queries, got " << queries[c.path]);
        }
        for (const auto& root : rootQueries) {
            CAPTURE(testing::InCodePage(root.first, CP_UTF8));
            CHECK_MESSAGE(queries[root.first] == root.second,
                          "expected " << root.second << " root queries, got " << queries[root.first]);
        }
        f.SetList(list, std::nullopt);
    }
}
