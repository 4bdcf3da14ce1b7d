#include "CleanerFixture.h"
#include "RecentListCleaner.h"

#include <doctest.h>

#include <optional>
#include <string>

using testing::Describe;
using testing::ListFixture;
using testing::Numbered;
using testing::RegistryValue;
using testing::StringValue;
using testing::ValueMap;

namespace {

struct CleanCase {
    const char* name;
    std::optional<ValueMap> fileList;  // nullopt: the key does not exist
    std::optional<ValueMap> folderList;
    std::optional<ValueMap> expectedFileList;
    std::optional<ValueMap> expectedFolderList;
};

RegistryValue Raw(DWORD type, const std::string& bytes) { return {type, bytes}; }

void CheckList(const char* what, const std::optional<ValueMap>& expected, const std::optional<ValueMap>& actual) {
    CHECK_MESSAGE(actual == expected, what << ": expected\n" << Describe(expected) << "got\n" << Describe(actual));
}

}  // namespace

TEST_CASE("cleaning drops dead entries and renumbers the survivors in order") {
    ListFixture f;
    const RegistryValue zeroLength = Raw(REG_SZ, "");
    const RegistryValue emptyText = Raw(REG_SZ, std::string(1, '\0'));
    const ValueMap untouchedTail = {{"File2", zeroLength}, {"File3", f.Entry("gone3.txt")}};

    const CleanCase cases[] = {
        {"no entry at position 1: nothing read or changed",
         ValueMap{{"File2", f.Entry("gone.txt")}}, std::nullopt,
         ValueMap{{"File2", f.Entry("gone.txt")}}, std::nullopt},
        {"an empty key stays empty", ValueMap{}, ValueMap{}, ValueMap{}, ValueMap{}},
        {"every entry dead: all removed, the key stays",
         Numbered({f.Entry("gone1.txt"), f.Entry("gone2.txt"), f.Entry("gonedir")}), std::nullopt,
         ValueMap{}, std::nullopt},
        {"three entries, the second missing",
         Numbered({f.Entry("a.txt"), f.Entry("gone.txt"), f.Entry("c.txt")}), std::nullopt,
         Numbered({f.Entry("a.txt"), f.Entry("c.txt")}), std::nullopt},
        {"order kept and gaps closed",
         Numbered({f.Entry("gone1.txt"), f.Entry("c.txt"), f.Entry("gone2.txt"), f.Entry("a.txt"),
                   f.Entry("b.txt")}), std::nullopt,
         Numbered({f.Entry("c.txt"), f.Entry("a.txt"), f.Entry("b.txt")}), std::nullopt},
        {"a missing position ends the list; later values are left alone",
         ValueMap{{"File1", f.Entry("a.txt")}, {"File2", f.Entry("gone.txt")}, {"File4", f.Entry("gone4.txt")}},
         std::nullopt,
         ValueMap{{"File1", f.Entry("a.txt")}, {"File4", f.Entry("gone4.txt")}}, std::nullopt},
        {"a zero-length value ends the list like a missing one",
         ValueMap{{"File1", f.Entry("gone1.txt")}, {"File2", zeroLength}, {"File3", f.Entry("gone3.txt")}},
         std::nullopt, untouchedTail, std::nullopt},
        {"an empty text is read and dropped, and the pass goes on",
         Numbered({emptyText, f.Entry("a.txt")}), std::nullopt, Numbered({f.Entry("a.txt")}), std::nullopt},
        {"a folder in the file list is kept",
         Numbered({f.Entry("d1"), f.Entry("gonedir")}), std::nullopt, Numbered({f.Entry("d1")}), std::nullopt},
        {"the folder list keeps only existing folders",
         std::nullopt, Numbered({f.Entry("a.txt"), f.Entry("d1"), f.Entry("gonedir"), f.Entry("d2")}),
         std::nullopt, Numbered({f.Entry("d1"), f.Entry("d2")})},
        {"file list missing: the folder list is still cleaned",
         std::nullopt, Numbered({f.Entry("gonedir"), f.Entry("d2")}), std::nullopt, Numbered({f.Entry("d2")})},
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
         ValueMap{{"File1", f.Entry("gone.txt")}, {"File2", f.Entry("c.txt")},
                  {"MaxCount", Raw(REG_DWORD, std::string("\x10\0\0\0", 4))}, {"Other", StringValue("x")}},
         std::nullopt,
         ValueMap{{"File1", f.Entry("c.txt")}, {"MaxCount", Raw(REG_DWORD, std::string("\x10\0\0\0", 4))},
                  {"Other", StringValue("x")}},
         std::nullopt},
        {"no keys: nothing is created", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };

    for (const CleanCase& c : cases) {
        CAPTURE(c.name);
        f.SetList(kRecentFileListKey, c.fileList);
        f.SetList(kRecentFolderListKey, c.folderList);

        CleanRecentLists();
        CheckList("file list", c.expectedFileList, f.GetList(kRecentFileListKey));
        CheckList("folder list", c.expectedFolderList, f.GetList(kRecentFolderListKey));

        // A second run finds nothing more to do.
        CleanRecentLists();
        CheckList("file list after a second run", c.expectedFileList, f.GetList(kRecentFileListKey));
        CheckList("folder list after a second run", c.expectedFolderList, f.GetList(kRecentFolderListKey));
    }
}

TEST_CASE("subkeys and sibling keys are left alone") {
    ListFixture f;
    f.SetList(kRecentFileListKey, Numbered({f.Entry("gone.txt"), f.Entry("a.txt")}));
    testing::WriteValues(HKEY_CURRENT_USER, std::string(kRecentFileListKey) + "\\Sub",
                         Numbered({f.Entry("gone.txt")}));
    testing::WriteValues(HKEY_CURRENT_USER, "Software\\EmSoft\\EmEditor v3\\Recent Find List",
                         Numbered({f.Entry("gone.txt")}));
    const ValueMap before = testing::ReadTree(HKEY_CURRENT_USER, "Software");

    CleanRecentLists();

    ValueMap expected = before;
    const std::string list = "\\EmSoft\\EmEditor v3\\Recent File List\\";
    expected.erase(list + "File2");
    expected[list + "File1"] = f.Entry("a.txt");
    const ValueMap after = testing::ReadTree(HKEY_CURRENT_USER, "Software");
    CHECK_MESSAGE(after == expected, "expected\n" << Describe(expected) << "got\n" << Describe(after));
}

TEST_CASE("a long list of repeats keeps each surviving path once, at its first place") {
    ListFixture f;
    std::vector<RegistryValue> entries;
    entries.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
        entries.push_back(i % 3 == 0   ? f.Entry("gone" + std::to_string(i))
                          : i % 3 == 1 ? f.Entry("a.txt")
                                       : f.Entry("d1\\..\\b.txt"));
    }
    f.SetList(kRecentFileListKey, Numbered(entries));
    CleanRecentLists();
    CheckList("file list", Numbered({f.Entry("a.txt"), f.Entry("d1\\..\\b.txt")}), f.GetList(kRecentFileListKey));
}
