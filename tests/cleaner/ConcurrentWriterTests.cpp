// Another program writing a list between the pass's read and its write-back
// (the editor adding a file it opened while a slow share is awaited): that
// list stays exactly as the other program left it, and the other list is
// cleaned. The writer acts from inside the slow share's first attribute
// query, so it always comes after both lists were read and before the pass
// has its answer.

#include "CleanerFixture.h"
#include "CodePageText.h"
#include "ImportPatch.h"
#include "RecentListCleaner.h"
#include "SlowPlaces.h"

#include <doctest.h>

#include <optional>
#include <string>
#include <vector>

using testing::Describe;
using testing::ListFixture;
using testing::Numbered;
using testing::SlowPlaces;
using testing::Utf16Value;
using testing::ValueMap;
using zvk::ZRegistryValue;

namespace {

const std::wstring kSlowShare = L"\\\\slow\\share";

/// One value the writer sets (or, without a value, removes) in one list.
struct WriterStep {
    const wchar_t* key;
    std::wstring name;
    std::optional<ZRegistryValue> value;
};

// The writer's steps and whether it has acted; the stand-in below is a plain function.
std::vector<WriterStep> g_steps;
LONG g_writerActed = 0;
void* g_slowAttributes = nullptr;  // SlowPlaces' stand-in, which this one passes every query on to

void RunWriter() {
    for (const WriterStep& step : g_steps) {
        zvk::ZRegistry key;
        if (zvk::ZRegistry::OpenSubKey(HKEY_CURRENT_USER, step.key, KEY_SET_VALUE, key) != ERROR_SUCCESS)
            return;
        if (step.value) {
            if (key.WriteValue(step.name.c_str(), *step.value) != ERROR_SUCCESS) return;
        } else if (!key.DeleteValue(step.name.c_str())) {
            return;
        }
    }
}

DWORD WINAPI WritingGetFileAttributesW(LPCWSTR path) {
    const std::wstring text = path;
    const bool slow = text.compare(0, kSlowShare.size(), kSlowShare) == 0;
    if (slow && InterlockedCompareExchange(&g_writerActed, 1, 0) == 0) RunWriter();
    return reinterpret_cast<decltype(&GetFileAttributesW)>(g_slowAttributes)(path);
}

/// A writer acting at the slow share's first query, for the object's lifetime.
class WriterAtSlowQuery {
public:
    explicit WriterAtSlowQuery(std::vector<WriterStep> steps) {
        g_steps = std::move(steps);
        g_writerActed = 0;
        _patch.emplace(GetModuleHandleA(nullptr), "KERNEL32.dll", "GetFileAttributesW",
                       reinterpret_cast<void*>(&WritingGetFileAttributesW));
        g_slowAttributes = _patch->Original();
    }
    ~WriterAtSlowQuery() { _patch.reset(); }
    WriterAtSlowQuery(const WriterAtSlowQuery&) = delete;
    WriterAtSlowQuery& operator=(const WriterAtSlowQuery&) = delete;

    static bool Acted() { return InterlockedCompareExchange(&g_writerActed, 0, 0) != 0; }

private:
    std::optional<testing::ScopedImportPatch> _patch;
};

enum class Change { None, FrontInsert, ValueRemoved, Rewritten };

struct ListBefore {
    const char* key;
    const wchar_t* wideKey;
    std::vector<std::wstring> entries;
    std::vector<std::wstring> cleaned;  ///< what a pass no one interferes with leaves
};

std::wstring Name(std::size_t position) {
    return L"File" + std::to_wstring(position);
}

std::vector<ZRegistryValue> Values(const std::vector<std::wstring>& paths) {
    std::vector<ZRegistryValue> values;
    values.reserve(paths.size());
    for (const std::wstring& path : paths) values.push_back(Utf16Value(path));
    return values;
}

/// The writer's steps for one list, and the list as it leaves it.
ValueMap Plan(Change change, const ListBefore& list, const std::wstring& added, const std::wstring& gone,
              std::vector<WriterStep>& steps) {
    const std::vector<std::wstring>& old = list.entries;
    std::vector<std::wstring> now;
    switch (change) {
    case Change::None:
        return Numbered(Values(old));
    case Change::FrontInsert:
        // As an editor adds a file it opened: the new entry first, everything else one down.
        now = old;
        now.insert(now.begin(), added);
        for (std::size_t i = 0; i < now.size(); ++i)
            steps.push_back({list.wideKey, Name(i + 1), Utf16Value(now[i])});
        return Numbered(Values(now));
    case Change::ValueRemoved: {
        // One value deleted and nothing else: a gap the next pass stops at.
        steps.push_back({list.wideKey, Name(3), std::nullopt});
        ValueMap left = Numbered(Values(old));
        left.erase("File3");
        return left;
    }
    case Change::Rewritten:
        now = {added, gone};
        for (std::size_t i = 0; i < now.size(); ++i)
            steps.push_back({list.wideKey, Name(i + 1), Utf16Value(now[i])});
        for (std::size_t p = old.size(); p > now.size(); --p)
            steps.push_back({list.wideKey, Name(p), std::nullopt});
        return Numbered(Values(now));
    }
    return {};
}

void CheckList(const ListFixture& f, const char* key, const ValueMap& expected, const char* what) {
    const auto actual = f.GetWideList(key);
    CHECK_MESSAGE(actual == expected, std::string(key) << ": expected " << std::string(what) << "\n"
                                                       << Describe(expected) << "got\n"
                                                       << Describe(actual));
}

std::wstring Wide(const std::string& text) {
    return testing::FromCodePage(text, CP_ACP);
}

}  // namespace

TEST_CASE(
    "a list another program writes while the pass waits stays exactly as written; the other is cleaned") {
    ListFixture f;
    // [A][D dead][B][S on a slow share][C], and a folder list of the same kind.
    const std::wstring a = Wide(f.At("a.txt")), b = Wide(f.At("b.txt")), c = Wide(f.At("c.txt"));
    const std::wstring s = kSlowShare + L"\\dir";
    const ListBefore files = {
        kRecentFileListKey, kRecentFileListKeyW, {a, Wide(f.At("gone.txt")), b, s, c}, {a, b, s, c}};
    const std::wstring d1 = Wide(f.At("d1")), d2 = Wide(f.At("d2")), sub = kSlowShare + L"\\sub";
    const ListBefore folders = {kRecentFolderListKey,
                                kRecentFolderListKeyW,
                                {d1, Wide(f.At("gonedir")), sub, Wide(f.At("a.txt")), d2},
                                {d1, sub, d2}};
    const std::wstring added = kSlowShare + L"\\new", gone = Wide(f.At("gone-new.txt"));

    struct Case {
        const char* name;
        Change change;
        bool files, folders;
    };
    const Case cases[] = {
        {"no writer", Change::None, false, false},
        {"front insert, file list", Change::FrontInsert, true, false},
        {"front insert, folder list", Change::FrontInsert, false, true},
        {"front insert, both", Change::FrontInsert, true, true},
        {"value removed, file list", Change::ValueRemoved, true, false},
        {"value removed, folder list", Change::ValueRemoved, false, true},
        {"value removed, both", Change::ValueRemoved, true, true},
        {"whole list rewritten, file list", Change::Rewritten, true, false},
        {"whole list rewritten, folder list", Change::Rewritten, false, true},
        {"whole list rewritten, both", Change::Rewritten, true, true},
    };
    for (const Case& row : cases) {
        CAPTURE(std::string(row.name));
        f.SetList(kRecentFileListKey, std::nullopt);
        f.SetList(kRecentFolderListKey, std::nullopt);
        f.SetWideList(kRecentFileListKey, Numbered(Values(files.entries)));
        f.SetWideList(kRecentFolderListKey, Numbered(Values(folders.entries)));
        std::vector<WriterStep> steps;
        const ValueMap filesWritten = Plan(row.files ? row.change : Change::None, files, added, gone, steps);
        const ValueMap foldersWritten =
            Plan(row.folders ? row.change : Change::None, folders, added, gone, steps);
        {
            SlowPlaces slow({{kSlowShare, 150}});
            WriterAtSlowQuery writer(steps);
            testing::CleanJudgingEverything();
            CHECK_MESSAGE(WriterAtSlowQuery::Acted(), "expected the slow share asked, got no query");
        }
        if (row.files) {
            CheckList(f, kRecentFileListKey, filesWritten, "the file list as the writer left it");
        } else {
            CheckList(f, kRecentFileListKey, Numbered(Values(files.cleaned)), "the file list cleaned");
        }
        if (row.folders) {
            CheckList(f, kRecentFolderListKey, foldersWritten, "the folder list as the writer left it");
        } else {
            CheckList(f, kRecentFolderListKey, Numbered(Values(folders.cleaned)), "the folder list cleaned");
        }
    }
}

namespace {

// Which call of RegNotifyChangeKeyValue fails: the file list's is the first.
int g_failNotifyCall = 0;
int g_notifyCalls = 0;
void* g_realNotify = nullptr;

LSTATUS WINAPI FailingNotify(HKEY key, BOOL subtree, DWORD filter, HANDLE event, BOOL asynchronous) {
    if (++g_notifyCalls == g_failNotifyCall) return ERROR_ACCESS_DENIED;
    return reinterpret_cast<decltype(&RegNotifyChangeKeyValue)>(g_realNotify)(key, subtree, filter, event,
                                                                              asynchronous);
}

}  // namespace

TEST_CASE("a list whose watch for other writers cannot be set is not changed; the other is cleaned") {
    ListFixture f;
    const std::wstring a = Wide(f.At("a.txt")), gone = Wide(f.At("gone.txt")), d1 = Wide(f.At("d1"));
    const std::vector<std::wstring> files = {gone, a}, folders = {Wide(f.At("gonedir")), d1};
    for (const int failing : {1, 2}) {
        CAPTURE(failing);
        f.SetWideList(kRecentFileListKey, Numbered(Values(files)));
        f.SetWideList(kRecentFolderListKey, Numbered(Values(folders)));
        g_failNotifyCall = failing;
        g_notifyCalls = 0;
        {
            testing::ScopedImportPatch notify(GetModuleHandleA(nullptr), "ADVAPI32.dll",
                                              "RegNotifyChangeKeyValue",
                                              reinterpret_cast<void*>(&FailingNotify));
            g_realNotify = notify.Original();
            testing::CleanJudgingEverything();
        }
        CheckList(f, kRecentFileListKey, Numbered(Values(failing == 1 ? files : std::vector{a})),
                  failing == 1 ? "the file list unchanged" : "the file list cleaned");
        CheckList(f, kRecentFolderListKey, Numbered(Values(failing == 2 ? folders : std::vector{d1})),
                  failing == 2 ? "the folder list unchanged" : "the folder list cleaned");
    }
}
