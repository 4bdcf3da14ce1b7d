#include "CleanerFixture.h"
#include "ImportPatch.h"
#include "RecentListCleaner.h"

#include <doctest.h>

#include <cstring>
#include <optional>
#include <string>

using testing::Describe;
using testing::ListFixture;
using testing::Numbered;
using testing::StringValue;
using testing::ValueMap;
using zvk::ZRegistryValue;

namespace {

// One row of the table: both lists before a pass and after it. A missing key and an empty one are
// different states here, nullopt and an empty map, so a row whose entries are all dead expects
// `ValueMap{}`: the values go, the key stays.
struct CleanCase {
    const char* name;
    std::optional<ValueMap> fileList;  // nullopt: the key does not exist
    std::optional<ValueMap> folderList;
    std::optional<ValueMap> expectedFileList;
    std::optional<ValueMap> expectedFolderList;
};

// Takes the bytes as they are and adds no terminator, which lets a case hold no data, a doubled
// terminator or bytes after the text. Callers with zeros inside the bytes pass a length, since a
// plain literal would stop at the first zero.
ZRegistryValue Raw(DWORD type, const std::string& bytes) {
    return {type, bytes};
}

/// A drive letter with no volume behind it, as "X:".
std::string AbsentDrive() {
    const DWORD drives = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y'; ++letter) {
        // GetLogicalDrives returns one bit for each letter, with A as bit 0. For 'Q' the shift is
        // 16, so a clear 0x10000 makes "Q:" the answer.
        if (!(drives & (1u << (letter - 'A')))) return std::string(1, letter) + ":";
    }
    // FAIL ends the test case, so the return below it only satisfies the compiler.
    FAIL("expected a free drive letter between Q and Y, got none");
    return {};
}

// Compares the optionals themselves, so a key that vanished does not pass for one that is merely
// empty. CHECK rather than REQUIRE lets the other list and the remaining rows still be tested
// after a mismatch.
void CheckList(const char* what, const std::optional<ValueMap>& expected,
               const std::optional<ValueMap>& actual) {
    CHECK_MESSAGE(actual == expected, std::string(what) << ": expected\n"
                                                        << Describe(expected) << "got\n"
                                                        << Describe(actual));
}

}  // namespace

TEST_CASE("cleaning drops dead entries and renumbers the survivors in order") {
    ListFixture f;
    // No data at all, against the lone terminator of `emptyText`. One byte decides the outcome:
    // the pass stops at the first as at the end of the list, but reads the second as an entry and
    // drops it.
    const ZRegistryValue zeroLength = Raw(REG_SZ, "");
    const ZRegistryValue emptyText = Raw(REG_SZ, std::string(1, '\0'));
    // What remains of File1 to File3 once the dead File1 is gone. File3 names a missing file too,
    // yet it stays, because the zero-length File2 ends the list before it is reached.
    const ValueMap untouchedTail = {{"File2", zeroLength}, {"File3", f.Entry("gone3.txt")}};
    const std::string absentDrive = AbsentDrive();

    // Survivors move to the lowest free positions and the tail is deleted. In "order kept and gaps
    // closed", c.txt goes from File2 to File1, a.txt from File4 to File2 and b.txt from File5 to
    // File3, and File4 and File5 disappear. Entries are compared and written back as text, so
    // A.TXT is no repeat of a.txt although Windows would open the same file for both.
    const CleanCase cases[] = {
        {"no entry at position 1: nothing read or changed", ValueMap{{"File2", f.Entry("gone.txt")}},
         std::nullopt, ValueMap{{"File2", f.Entry("gone.txt")}}, std::nullopt},
        {"an empty key stays empty", ValueMap{}, ValueMap{}, ValueMap{}, ValueMap{}},
        {"every entry dead: all removed, the key stays",
         Numbered({f.Entry("gone1.txt"), f.Entry("gone2.txt"), f.Entry("gonedir")}), std::nullopt, ValueMap{},
         std::nullopt},
        {"three entries, the second missing",
         Numbered({f.Entry("a.txt"), f.Entry("gone.txt"), f.Entry("c.txt")}), std::nullopt,
         Numbered({f.Entry("a.txt"), f.Entry("c.txt")}), std::nullopt},
        {"order kept and gaps closed",
         Numbered({f.Entry("gone1.txt"), f.Entry("c.txt"), f.Entry("gone2.txt"), f.Entry("a.txt"),
                   f.Entry("b.txt")}),
         std::nullopt, Numbered({f.Entry("c.txt"), f.Entry("a.txt"), f.Entry("b.txt")}), std::nullopt},
        {"a missing position ends the list; later values are left alone",
         ValueMap{
             {"File1", f.Entry("a.txt")}, {"File2", f.Entry("gone.txt")}, {"File4", f.Entry("gone4.txt")}},
         std::nullopt, ValueMap{{"File1", f.Entry("a.txt")}, {"File4", f.Entry("gone4.txt")}}, std::nullopt},
        {"a zero-length value ends the list like a missing one",
         ValueMap{{"File1", f.Entry("gone1.txt")}, {"File2", zeroLength}, {"File3", f.Entry("gone3.txt")}},
         std::nullopt, untouchedTail, std::nullopt},
        {"an empty text is read and dropped, and the pass goes on", Numbered({emptyText, f.Entry("a.txt")}),
         std::nullopt, Numbered({f.Entry("a.txt")}), std::nullopt},
        {"a folder in the file list is kept", Numbered({f.Entry("d1"), f.Entry("gonedir")}), std::nullopt,
         Numbered({f.Entry("d1")}), std::nullopt},
        {"the folder list keeps only existing folders", std::nullopt,
         Numbered({f.Entry("a.txt"), f.Entry("d1"), f.Entry("gonedir"), f.Entry("d2")}), std::nullopt,
         Numbered({f.Entry("d1"), f.Entry("d2")})},
        {"file list missing: the folder list is still cleaned", std::nullopt,
         Numbered({f.Entry("gonedir"), f.Entry("d2")}), std::nullopt, Numbered({f.Entry("d2")})},
        {"both lists cleaned, each by its own rule",
         Numbered({f.Entry("d1"), f.Entry("a.txt"), f.Entry("gone.txt")}),
         Numbered({f.Entry("d1"), f.Entry("a.txt"), f.Entry("d2")}),
         Numbered({f.Entry("d1"), f.Entry("a.txt")}), Numbered({f.Entry("d1"), f.Entry("d2")})},
        {"an exact repeat keeps only its first place; case makes a different text",
         Numbered({f.Entry("a.txt"), f.Entry("b.txt"), f.Entry("a.txt"), f.Entry("A.TXT"), f.Entry("b.txt")}),
         Numbered({f.Entry("d1"), f.Entry("d1")}),
         Numbered({f.Entry("a.txt"), f.Entry("b.txt"), f.Entry("A.TXT")}), Numbered({f.Entry("d1")})},
        {"texts are written back byte for byte",
         Numbered({StringValue(f.At("") + "/a.txt"), f.Entry("d1\\"), f.Entry(".\\b.txt")}), std::nullopt,
         Numbered({StringValue(f.At("") + "/a.txt"), f.Entry("d1\\"), f.Entry(".\\b.txt")}), std::nullopt},
        {"a code page 932 name whose trail byte is a backslash",
         Numbered({f.Entry("gone\x95\x5C.txt"), f.Entry(ListFixture::kJapaneseName)}), std::nullopt,
         Numbered({f.Entry(ListFixture::kJapaneseName)}), std::nullopt},
        {"wildcards never match another file",
         Numbered({f.Entry("?.txt"), f.Entry("*"), f.Entry("a.tx?"), f.Entry("a.txt")}), std::nullopt,
         Numbered({f.Entry("a.txt")}), std::nullopt},
        {"values of other types are read as text and rewritten as strings",
         ValueMap{{"File1", Raw(REG_EXPAND_SZ, f.At("a.txt") + '\0')},
                  {"File2", Raw(REG_BINARY, f.At("gone.txt"))},
                  {"File3", Raw(REG_SZ, f.At("b.txt") + std::string("\0tail\0", 6))}},
         std::nullopt, Numbered({f.Entry("a.txt"), f.Entry("b.txt")}), std::nullopt},
        {"other values in the key are left alone",
         ValueMap{{"File1", f.Entry("gone.txt")},
                  {"File2", f.Entry("c.txt")},
                  {"MaxCount", Raw(REG_DWORD, std::string("\x10\0\0\0", 4))},
                  {"Other", StringValue("x")}},
         std::nullopt,
         ValueMap{{"File1", f.Entry("c.txt")},
                  {"MaxCount", Raw(REG_DWORD, std::string("\x10\0\0\0", 4))},
                  {"Other", StringValue("x")}},
         std::nullopt},
        {"no keys: nothing is created", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"relative, drive-relative and root-relative entries are kept unjudged",
         Numbered({StringValue("gone-relative.txt"), f.Entry("gone.txt"), StringValue("C:gone.txt"),
                   StringValue("\\gone\\x.txt"), StringValue("..\\gone.txt")}),
         std::nullopt,
         Numbered({StringValue("gone-relative.txt"), StringValue("C:gone.txt"), StringValue("\\gone\\x.txt"),
                   StringValue("..\\gone.txt")}),
         std::nullopt},
        {"entries on a drive with no volume behind it wait for it",
         Numbered({f.Entry("gone.txt"), StringValue(absentDrive + "\\stick\\x.txt"),
                   StringValue(absentDrive + "\\y.txt")}),
         Numbered({StringValue(absentDrive + "\\photos")}),
         Numbered({StringValue(absentDrive + "\\stick\\x.txt"), StringValue(absentDrive + "\\y.txt")}),
         Numbered({StringValue(absentDrive + "\\photos")})},
    };

    for (const CleanCase& c : cases) {
        const std::string caseName = c.name;
        CAPTURE(caseName);
        // The rows share one fixture, so both lists are set each time, with nullopt removing a key
        // the row before may have left.
        f.SetList(kRecentFileListKey, c.fileList);
        f.SetList(kRecentFolderListKey, c.folderList);

        testing::CleanJudgingEverything();
        CheckList("file list", c.expectedFileList, f.GetList(kRecentFileListKey));
        CheckList("folder list", c.expectedFolderList, f.GetList(kRecentFolderListKey));

        // A second run finds nothing more to do.
        testing::CleanJudgingEverything();
        // The expected state is the same as after the first run, also where dead entries remain.
        // With File1 and File4 left, the second run stops at the missing File2 again and does not
        // touch File4.
        CheckList("file list after a second run", c.expectedFileList, f.GetList(kRecentFileListKey));
        CheckList("folder list after a second run", c.expectedFolderList, f.GetList(kRecentFolderListKey));
    }
}

TEST_CASE("subkeys and sibling keys are left alone") {
    ListFixture f;
    f.SetList(kRecentFileListKey, Numbered({f.Entry("gone.txt"), f.Entry("a.txt")}));
    // The subkey and the sibling key hold a dead entry as bait: a pass that reached beyond the
    // list's own values would remove it.
    testing::WriteValues(HKEY_CURRENT_USER, std::string(kRecentFileListKey) + "\\Sub",
                         Numbered({f.Entry("gone.txt")}));
    testing::WriteValues(HKEY_CURRENT_USER, "Software\\EmSoft\\EmEditor v3\\Recent Find List",
                         Numbered({f.Entry("gone.txt")}));
    // Taken after the last setup write, so that whatever differs later was done by the pass.
    const ValueMap before = testing::ReadTree(HKEY_CURRENT_USER, "Software");

    testing::CleanJudgingEverything();

    // The expected tree is the snapshot with two edits: File2 is gone and File1 holds a.txt. A
    // change anywhere else under "Software" then shows up as a difference.
    ValueMap expected = before;
    // ReadTree's names are relative to "Software".
    const std::string list = std::string(kRecentFileListKey).substr(std::strlen("Software")) + "\\";
    expected.erase(list + "File2");
    expected[list + "File1"] = f.Entry("a.txt");
    const ValueMap after = testing::ReadTree(HKEY_CURRENT_USER, "Software");
    CHECK_MESSAGE(after == expected, "expected\n" << Describe(expected) << "got\n" << Describe(after));
}

TEST_CASE("a long list of repeats keeps each surviving path once, at its first place") {
    ListFixture f;
    std::vector<ZRegistryValue> entries;
    entries.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
        // The entries repeat in threes: gone0, a.txt, d1\..\b.txt, gone3 and so on. The dead names
        // are all distinct, so they go for being missing, not for being repeats. The first a.txt
        // is File2 and the first d1\..\b.txt is File3, which end up as File1 and File2, the second
        // with its path not shortened.
        entries.push_back(i % 3 == 0   ? f.Entry("gone" + std::to_string(i))
                          : i % 3 == 1 ? f.Entry("a.txt")
                                       : f.Entry("d1\\..\\b.txt"));
    }
    f.SetList(kRecentFileListKey, Numbered(entries));
    testing::CleanJudgingEverything();
    CheckList("file list", Numbered({f.Entry("a.txt"), f.Entry("d1\\..\\b.txt")}),
              f.GetList(kRecentFileListKey));
}

namespace {

std::vector<std::wstring>* g_written;
decltype(&RegSetValueExW) g_realSetValue;

LSTATUS WINAPI RecordingSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                 DWORD size) {
    g_written->push_back(name);
    return g_realSetValue(key, name, reserved, type, data, size);
}

/// Runs the command once; the names of the values it wrote, in order.
std::vector<std::wstring> ValuesWrittenByOneRun() {
    std::vector<std::wstring> written;
    g_written = &written;
    testing::ScopedImportPatch patch(GetModuleHandleA(nullptr), "ADVAPI32.dll", "RegSetValueExW",
                                     reinterpret_cast<void*>(&RecordingSetValue));
    // Has to come before the pass, whose first write would otherwise go through a null pointer.
    g_realSetValue = reinterpret_cast<decltype(&RegSetValueExW)>(patch.Original());
    testing::CleanJudgingEverything();
    return written;
}

}  // namespace

TEST_CASE("a survivor already at its place as it would be written is not written again") {
    ListFixture f;
    struct Case {
        const char* name;
        ValueMap before;
        // Value names in the order of their writes. Deletions do not appear, since only
        // RegSetValueExW is replaced: "all in place" loses File3 and still expects an empty list.
        std::vector<std::wstring> writes;
    };
    // In the second row a.txt stays at File1 unwritten, b.txt moves from File3 to File2 and c.txt
    // from File4 to File3, which gives two writes. The last three rows have the right text at the
    // right position, but their type or bytes differ from a plain string, so File1 is written
    // once.
    const Case cases[] = {
        {"all in place", Numbered({f.Entry("a.txt"), f.Entry("b.txt"), f.Entry("gone.txt")}), {}},
        {"survivors that move are written",
         Numbered({f.Entry("a.txt"), f.Entry("gone.txt"), f.Entry("b.txt"), f.Entry("c.txt")}),
         {L"File2", L"File3"}},
        {"in place but not a plain string", Numbered({Raw(REG_EXPAND_SZ, f.At("a.txt") + '\0')}), {L"File1"}},
        {"in place with two terminators",
         Numbered({Raw(REG_SZ, f.At("a.txt") + std::string(2, '\0'))}),
         {L"File1"}},
        {"in place with bytes after the text",
         Numbered({Raw(REG_SZ, f.At("a.txt") + std::string("\0x\0", 3))}),
         {L"File1"}},
    };
    // doctest runs the test case again from its top for each SUBCASE, so each has a fixture of its
    // own.
    SUBCASE("stored as REG_SZ values of narrow text") {
        for (const Case& c : cases) {
            const std::string caseName = c.name;
            CAPTURE(caseName);
            f.SetList(kRecentFileListKey, c.before);
            const std::vector<std::wstring> written = ValuesWrittenByOneRun();
            CHECK_MESSAGE(written == c.writes,
                          "expected " << c.writes.size() << " writes, got " << written.size());
            // Whatever was written or left, the list reads as its survivors, plainly stored.
            std::vector<ZRegistryValue> survivors;
            // The expectation is built from the texts just read back, so the check below covers
            // the form: REG_SZ, one terminator, numbered without gaps and nothing left over. Which
            // positions were written is checked above.
            for (const std::string& text : f.ReadableEntries(kRecentFileListKey))
                survivors.push_back(StringValue(text));
            CheckList("file list", Numbered(survivors), f.GetList(kRecentFileListKey));
        }
    }

    SUBCASE("in place without a terminator") {
        // Both RegSetValueEx functions add a terminator the caller forgot when
        // the character after the data is zero; WriteValue stores exactly the
        // bytes it is given.
        f.SetList(kRecentFileListKey, ValueMap{});
        zvk::ZRegistry list = testing::CreateKey(HKEY_CURRENT_USER, kRecentFileListKey);
        const std::string path = f.At("a.txt");
        const std::wstring text(path.begin(), path.end());  // the temporary folder's path is plain ASCII
        // Leaves out the terminator: a path of 20 characters gives 40 bytes, where a plainly
        // stored one takes 42.
        const std::size_t bytes = text.size() * sizeof(wchar_t);
        REQUIRE(list.WriteValue(L"File1", {REG_SZ, std::string(reinterpret_cast<const char*>(text.c_str()),
                                                               bytes)}) == ERROR_SUCCESS);
        // Makes sure the terminator is really absent. Had one been added on the way, the value
        // would already be in its plain form and the single write expected below would not happen.
        REQUIRE(testing::ReadStoredValues(HKEY_CURRENT_USER, kRecentFileListKey).at("File1").data.size() ==
                bytes);
        const std::vector<std::wstring> written = ValuesWrittenByOneRun();
        CHECK_MESSAGE(written == std::vector<std::wstring>{L"File1"},
                      "expected 1 write, got " << written.size());
        CheckList("file list", Numbered({f.Entry("a.txt")}), f.GetList(kRecentFileListKey));
    }
}

namespace {

// Counts from 1, as `g_reads` is raised before the comparison. The count covers the
// RegQueryValueExW calls made through the patched import, so the test's numbering relies on the
// pass reading each value with one call.
int g_readToFail;
int g_reads;
decltype(&RegQueryValueExW) g_realQuery;

LSTATUS WINAPI FailingQuery(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                            LPDWORD count) {
    // Access denied, unlike a value that is not found, must not be taken for the end of the list.
    // Only the one call fails; those after it are passed on again.
    if (++g_reads == g_readToFail) return ERROR_ACCESS_DENIED;
    return g_realQuery(key, name, reserved, type, data, count);
}

}  // namespace

TEST_CASE("a value that cannot be read leaves its list exactly as it was") {
    ListFixture f;
    // Reads: File1..File5 of the file list (File5 is its end), then File1..File4 of the folder list.
    const ValueMap files =
        Numbered({f.Entry("gone1.txt"), f.Entry("a.txt"), f.Entry("gone2.txt"), f.Entry("b.txt")});
    const ValueMap folders = Numbered({f.Entry("d1"), f.Entry("gonedir"), f.Entry("d2")});
    const ValueMap cleanFiles = Numbered({f.Entry("a.txt"), f.Entry("b.txt")});
    const ValueMap cleanFolders = Numbered({f.Entry("d1"), f.Entry("d2")});
    // With `failing` at 5, the four file entries have been read and only the look for a fifth
    // fails, yet that list must stay whole, as its end is not known. At 7 the failing read is
    // File2 of the folder list, and the file list is cleaned.
    for (int failing = 1; failing <= 9; ++failing) {
        CAPTURE(failing);
        f.SetList(kRecentFileListKey, files);
        f.SetList(kRecentFolderListKey, folders);
        g_readToFail = failing;
        g_reads = 0;
        {
            // The block ends the patch with the pass, so the rerun below reads through the real
            // function.
            testing::ScopedImportPatch patch(GetModuleHandleA(nullptr), "ADVAPI32.dll", "RegQueryValueExW",
                                             reinterpret_cast<void*>(&FailingQuery));
            g_realQuery = reinterpret_cast<decltype(&RegQueryValueExW)>(patch.Original());
            testing::CleanJudgingEverything();
        }
        // The first five reads belong to the file list and the other four to the folder list. The
        // list with the failed read keeps its dead entries, while the other is cleaned in the same
        // pass.
        const bool inFileList = failing <= 5;
        CheckList("file list", inFileList ? files : cleanFiles, f.GetList(kRecentFileListKey));
        CheckList("folder list", inFileList ? cleanFolders : folders, f.GetList(kRecentFolderListKey));

        // Once the value reads again, a pass finishes the job.
        testing::CleanJudgingEverything();
        CheckList("file list after a rerun", cleanFiles, f.GetList(kRecentFileListKey));
        CheckList("folder list after a rerun", cleanFolders, f.GetList(kRecentFolderListKey));
    }
}
