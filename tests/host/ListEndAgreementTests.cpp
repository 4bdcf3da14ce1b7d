// The tool and the module agree on where a list ends: the module's pass runs
// on a list in the registry, and the tool's verdicts, from snapshots before
// and after, must find every entry it counts as the list's removed and every
// value past the end untouched. Were the two walks to part, the module would
// change a value the tool calls "not judged", or keep one the tool counts in.

#include "RecentEntry.h"
#include "RecentListCleaner.h"
#include "RecentListKeys.h"
#include "RecentListsFixture.h"
#include "RedirectedCurrentUser.h"
#include "TempFolder.h"
#include "lists/EntryAnswers.h"
#include "lists/ListVerdicts.h"
#include "lists/RegistrySnapshot.h"
#include "lists/RegistryWriter.h"

#include <windows.h>

#include <doctest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

std::string Shown(const JudgedList& list) {
    std::string shown;
    for (const JudgedEntry& entry : list.entries)
        shown += "  " + Utf8(entry.name) + ": " + VerdictText(entry.verdict, Language::English) + "\n";
    return shown;
}

}  // namespace

TEST_CASE("the tool's list ends where the module's pass ends it") {
    const testing::RedirectedCurrentUser currentUser;
    const testing::TempFolder folder;
    // Every entry names a path that is not there, so the pass removes all it counts as the list's.
    const auto gone = [&folder](const std::wstring& name) {
        return Text(name, folder.Join(L"gone-" + name + L".txt"));
    };
    const std::string noBytes;

    struct Case {
        const char* name;
        std::vector<zvk::ZNamedValue> values;
        int length;  // of the list both must find
    };
    std::vector<zvk::ZNamedValue> longList;
    for (int position = 1; position <= 1500; ++position) longList.push_back(gone(EntryName(position)));
    longList.push_back(gone(L"File1502"));

    const Case cases[] = {
        {"a gap", {gone(L"File1"), gone(L"File2"), gone(L"File4"), Dword(L"MaxCount", 16)}, 2},
        {"the first entry missing", {gone(L"File2"), gone(L"File3")}, 0},
        {"values without data end it",
         {gone(L"File1"), Raw(L"File2", REG_SZ, noBytes), gone(L"File3"), Raw(L"File4", REG_SZ, "x"),
          gone(L"File5")},
         1},
        {"a string too short for one character", {Raw(L"File1", REG_SZ, "x"), gone(L"File2")}, 0},
        {"values of other types are entries, up to one with no bytes",
         {Dword(L"File1", 0), Raw(L"File2", REG_BINARY, folder.Join(std::string("gone-binary"))),
          Raw(L"File3", REG_MULTI_SZ, gone(L"x").data + std::string(2, '\0')),
          Raw(L"File4", REG_EXPAND_SZ, gone(L"y").data), Raw(L"File5", REG_BINARY, noBytes), gone(L"File6")},
         4},
        {"names in another case", {gone(L"file1"), gone(L"FILE2"), gone(L"File3"), gone(L"fILE5")}, 3},
        {"a long list", longList, 1500},
    };
    for (const Case& c : cases) {
        const std::string caseName = c.name;
        CAPTURE(caseName);
        // Made afresh, so that each name keeps its spelling; volatile, as below the redirection.
        WriteLists(CurrentUser(), ListsSnapshot{}, KeyLifetime::Volatile);
        WriteLists(CurrentUser(), Lists(c.values, c.values), KeyLifetime::Volatile);
        const ListsSnapshot before = ReadLists(CurrentUser());
        CleanRecentLists(std::chrono::seconds(20));
        const ListsSnapshot after = ReadLists(CurrentUser());
        // The reasons are not the point: with no answers, each removal is a bare "remove".
        EntryAnswers noAnswers{ListsSnapshot{}};
        noAnswers.Finish();

        for (const JudgedList& judged : JudgeLists(before, after, noAnswers)) {
            CHECK_MESSAGE(judged.InList() == c.length, Shown(judged));
            CHECK_MESSAGE(!judged.unexplained, Shown(judged));
            CHECK(judged.survivorsNow.empty());
            for (const JudgedEntry& entry : judged.entries) {
                const bool inList =
                    entry.verdict != Verdict::NotJudged && entry.verdict != Verdict::OutsideChanged;
                CHECK_MESSAGE((inList ? IsRemoval(entry.verdict) : entry.verdict == Verdict::NotJudged),
                              Utf8(entry.name) << ": " << VerdictText(entry.verdict, Language::English));
            }
        }
    }
}
