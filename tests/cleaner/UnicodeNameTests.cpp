/*
 * Writes recent lists into a redirected current user, runs the cleaner and compares the stored
 * values with those that should be left. UnicodeFixture puts real files and folders on disk, so an
 * entry's fate hangs on whether its exact name exists there. Numbered builds both the input and
 * the expectation, so survivors must also close up from File1. On a mismatch Describe prints both
 * sides, with type and byte count.
 */
#include "CleanerFixture.h"
#include "CodePageText.h"
#include "RecentListCleaner.h"
#include "ScratchRegistry.h"
#include "TempFolder.h"

#include <doctest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

using testing::Utf16Value;
using testing::ValueMap;
using zvk::ZRegistryValue;

namespace {

/// A redirected HKEY_CURRENT_USER and a temporary folder holding names that
/// code page 932, 1252 or both cannot hold. Names starting with "gone" do not exist.
class UnicodeFixture {
public:
    // The members are set up before this body runs, so the folder can take the files. No case
    // lists resume.txt: it is the existing look-alike of a missing name. The last file also brings
    // its parent folder, which the folder-list case needs.
    UnicodeFixture() {
        for (const wchar_t* file :
             {L"\uD55C\uAD6D.txt",            // Korean
              L"\uBD81\uD55C.txt",            // Korean: the same "??.txt" in both pages
              L"caf\u00E9.txt", L"cafe.txt",  // é: best fit gives "cafe.txt" under 932
              L"tilde\u301C.txt",             // U+301C: 932 gives its look-alike U+FF5E
              L"emoji\U0001F600.txt", L"\u041F\u0440\u0438\u0432\u0435\u0442.txt", L"resume.txt",
              L"tilde\uFF5E.txt", L"\u65E5\u672C\u8A9E\u30D5\u30A9\u30EB\u30C0\\\u30E1\u30E2.txt"}) {
            _folder.MakeFile(std::wstring(file));
        }
        _folder.MakeFolder(std::wstring(L"\uD55C\uAD6D\uD3F4\uB354"));
    }

    ZRegistryValue Entry(const std::wstring& name) const { return Utf16Value(_folder.Join(name)); }
    // Text for messages, without the temporary folder when the path starts with it; a share path
    // stays whole. Halving the size drops an odd last byte, which is why Describe adds the byte
    // count.
    std::wstring Short(const ZRegistryValue& value) const {
        std::wstring text(value.data.size() / 2, L'\0');
        value.data.copy(reinterpret_cast<char*>(text.data()), text.size() * 2);
        const std::wstring folder = _folder.Join(std::wstring());
        return text.rfind(folder, 0) == 0 ? text.substr(folder.size()) : text;
    }

private:
    testing::RedirectedCurrentUser _currentUser;
    testing::TempFolder _folder;
};

// Numbers run one above the index: when gone.txt stands before two existing names, the survivors
// are expected as File1 and File2, not File2 and File3.
ValueMap Numbered(const std::vector<ZRegistryValue>& entries) {
    ValueMap values;
    for (std::size_t i = 0; i < entries.size(); ++i) values["File" + std::to_string(i + 1)] = entries[i];
    return values;
}

std::string Describe(const UnicodeFixture& f, const std::optional<ValueMap>& values) {
    if (!values) return "(no key)\n";
    std::ostringstream out;
    for (const auto& [name, value] : *values) {
        out << "  " << name << " type " << value.type << " = \""
            << testing::InCodePage(f.Short(value), CP_UTF8) << "\" (" << value.data.size() << " bytes)\n";
    }
    return out.str();
}

// An absent key gives nullopt, which equals no expected map, so a deleted key is told apart from
// an empty one.
std::optional<ValueMap> Stored(const char* list) {
    if (!testing::KeyExists(HKEY_CURRENT_USER, list)) return std::nullopt;
    return testing::ReadStoredValues(HKEY_CURRENT_USER, list);
}

}  // namespace

// Registered once per code page (932 and 1252): what the page can hold must
// not change any verdict or any stored byte.
TEST_CASE("names outside the code page are judged, compared and written as stored") {
    UnicodeFixture f;
    const std::wstring japaneseFolder = L"\u65E5\u672C\u8A9E\u30D5\u30A9\u30EB\u30C0";
    const std::wstring korean = L"\uD55C\uAD6D.txt";
    struct Case {
        const char* name;
        const char* list;
        std::vector<std::wstring> entries;
        std::vector<std::wstring> survivors;
    };
    // Survivors are listed in the order they must keep. In the repeats case five entries leave
    // four: only the last goes, being the first one over again. In the folder case the Korean .txt
    // name exists but is a file, so it is dropped.
    const Case cases[] = {
        {"existing names survive and move, stored exactly",
         kRecentFileListKey,
         {L"gone.txt", korean, L"caf\u00E9.txt", L"tilde\u301C.txt", L"emoji\U0001F600.txt",
          L"\u041F\u0440\u0438\u0432\u0435\u0442.txt", japaneseFolder + L"\\\u30E1\u30E2.txt"},
         {korean, L"caf\u00E9.txt", L"tilde\u301C.txt", L"emoji\U0001F600.txt",
          L"\u041F\u0440\u0438\u0432\u0435\u0442.txt", japaneseFolder + L"\\\u30E1\u30E2.txt"}},
        {"in place, they stay as they are",
         kRecentFileListKey,
         {korean, L"emoji\U0001F600.txt", L"gone.txt"},
         {korean, L"emoji\U0001F600.txt"}},
        {"missing names outside the code page are dropped",
         kRecentFileListKey,
         {L"gone\uD55C.txt", L"gone\u00E9.txt", L"gone\U0001F600.txt", korean},
         {korean}},
        {"a look-alike that exists decides nothing",
         kRecentFileListKey,
         {L"r\u00E9sum\u00E9.txt", L"tilde\u301C\u301C.txt", L"tilde\uFF5E.txt", L"caf\u00E9\u00E9.txt"},
         {L"tilde\uFF5E.txt"}},
        {"different names with one narrow copy are not repeats",
         kRecentFileListKey,
         {korean, L"\uBD81\uD55C.txt", L"caf\u00E9.txt", L"cafe.txt", korean},
         {korean, L"\uBD81\uD55C.txt", L"caf\u00E9.txt", L"cafe.txt"}},
        {"the folder list keeps folders whatever their names",
         kRecentFolderListKey,
         {korean, japaneseFolder, L"\uD55C\uAD6D\uD3F4\uB354", L"gone\uD3F4\uB354"},
         {japaneseFolder, L"\uD55C\uAD6D\uD3F4\uB354"}},
    };

    for (const Case& c : cases) {
        const std::string caseName = c.name;
        CAPTURE(caseName);
        std::vector<ZRegistryValue> before, expected;
        for (const std::wstring& name : c.entries) before.push_back(f.Entry(name));
        for (const std::wstring& name : c.survivors) expected.push_back(f.Entry(name));
        testing::WriteStoredValues(HKEY_CURRENT_USER, c.list, Numbered(before));

        testing::CleanJudgingEverything();
        const std::optional<ValueMap> after = Stored(c.list);
        CHECK_MESSAGE(after == Numbered(expected), "expected\n"
                                                       << Describe(f, Numbered(expected)) << "got\n"
                                                       << Describe(f, after));
        // CHECK_MESSAGE goes on after a failure, so the key is removed either way and no value of
        // a longer list can reach the next case.
        testing::RemoveKey(HKEY_CURRENT_USER, c.list);
    }
}

TEST_CASE("an entry on an unreachable share keeps its exact name") {
    // Wine answers a server it cannot find at once (ERROR_BAD_DEV_TYPE);
    // Windows may wait for a timeout first, and then answers with another
    // error of the network family. Either way the entry stays, byte for byte.
    UnicodeFixture f;
    // Built without Entry, which would put the temporary folder in front. Standing behind a
    // missing file, it has to move from File2 to File1, so the name must survive a move too.
    const ZRegistryValue offline = Utf16Value(L"\\\\nonexistent\\share\\\u0141ukasz.txt");
    testing::WriteStoredValues(HKEY_CURRENT_USER, kRecentFileListKey,
                               Numbered({f.Entry(L"gone.txt"), offline}));
    testing::CleanJudgingEverything();
    const std::optional<ValueMap> after = Stored(kRecentFileListKey);
    CHECK_MESSAGE(after == Numbered({offline}), "expected\n"
                                                    << Describe(f, Numbered({offline})) << "got\n"
                                                    << Describe(f, after));
}
