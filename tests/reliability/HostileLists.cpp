#include "HostileLists.h"

#include "Workbench.h"
#include "ZRegistry.h"

#include <doctest.h>

#include <windows.h>
#include <sddl.h>

#include <memory>
#include <set>

namespace reliability {

namespace {

using namespace std::string_literals;

enum class Fate {
    Kept,      ///< stays, renumbered, as the text it was read as
    Dropped,   ///< removed, the list closes up behind it
    EndsList,  ///< unreadable: the list ends before it, it and all after stay as they are
};

/// One odd value and what the rules make of it, for a frame of plain entries.
struct OddValue {
    const char* label;
    ZRegistryValue value;
    Fate fate;
};

// A REG_SZ of UTF-8 text as the editor stores it.
ZRegistryValue Sz(const std::string& text) {
    return TextValue(text);
}
// Bytes exactly as stored, whatever the type.
ZRegistryValue Raw(DWORD type, const std::string& bytes) {
    return {type, bytes};
}
// A string value as RegSetValueExA stores these narrow bytes (converted from
// the ANSI code page, zeros and all, no terminator added).
ZRegistryValue Narrow(DWORD type, const std::string& bytes) {
    return FromNarrow(type, bytes);
}
std::string Utf16Bytes(const std::string& utf8) {
    return TextValue(utf8).data.substr(0, FromUtf8(utf8).size() * sizeof(wchar_t));
}

std::string PaddedTo(std::string path, std::size_t length) {
    path.append(length - path.size(), 'x');
    return path;
}

std::string WithSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

ValueMap Positions(std::initializer_list<std::pair<const char*, ZRegistryValue>> values) {
    ValueMap map;
    for (const auto& [name, value] : values) map[name] = value;
    return map;
}

class CaseMaker {
public:
    explicit CaseMaker(Workbench& bench) : _bench(bench) {}

    std::string At(const std::string& name) const { return _bench.At(name); }

    // File1 a live file, File2 the odd value, File3 a live file, File4 a dead
    // path; the folder list beside it is a plain one.
    HostileCase InFileList(const OddValue& odd) const {
        const std::string a = At("a.txt"), b = At("b.txt");
        HostileCase c = PlainLists(odd.label);
        c.files = Positions(
            {{"File1", Sz(a)}, {"File2", odd.value}, {"File3", Sz(b)}, {"File4", Sz(At("gone.txt"))}});
        c.filesAfter = Framed(a, odd, b);
        return c;
    }

    // The same frame in the folder list, around the folders d1 and d2.
    HostileCase InFolderList(const OddValue& odd) const {
        const std::string d1 = At("d1"), d2 = At("d2");
        HostileCase c = PlainLists(odd.label);
        c.folders = Positions(
            {{"File1", Sz(d1)}, {"File2", odd.value}, {"File3", Sz(d2)}, {"File4", Sz(At("gonedir"))}});
        c.foldersAfter = Framed(d1, odd, d2);
        return c;
    }

    // Both lists plain: one dead and one live entry each.
    HostileCase PlainLists(std::string label) const {
        HostileCase c;
        c.label = std::move(label);
        c.files = Numbered({At("gone.txt"), At("a.txt")});
        c.filesAfter = NetEffect({At("a.txt")});
        c.folders = Numbered({At("gonedir"), At("d1")});
        c.foldersAfter = NetEffect({At("d1")});
        return c;
    }

private:
    static ListExpectation Framed(const std::string& first, const OddValue& odd, const std::string& third) {
        switch (odd.fate) {
        case Fate::Kept:
            return NetEffect({first, TextOf(odd.value), third});
        case Fate::Dropped:
            return NetEffect({first, third});
        case Fate::EndsList:
            break;
        }
        return NetEffect({first});  // File1 is the whole list; File2 and after stay as they are
    }

    Workbench& _bench;
};

// The list key made readable but not writable (KEY_READ, and WRITE_DAC so the
// test can undo it). Wine enforces registry security here as Windows does:
// the check below fails the case should a Wine version stop doing so.
std::function<void()> MakeReadOnly(const char* key) {
    // Shared by the undo step, which is copied around as a std::function.
    const auto owner = std::make_shared<zvk::ZRegistry>();
    REQUIRE(zvk::ZRegistry::OpenSubKey(HKEY_CURRENT_USER, FromUtf8(key).c_str(), WRITE_DAC, *owner) ==
            ERROR_SUCCESS);
    const auto setDacl = [owner](const char* sddl) -> LSTATUS {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor,
                                                                  nullptr)) {
            return static_cast<LSTATUS>(GetLastError());
        }
        const LSTATUS status = RegSetKeySecurity(owner->Handle(), DACL_SECURITY_INFORMATION, descriptor);
        LocalFree(descriptor);
        return status;
    };
    const LSTATUS restricted = setDacl("D:P(A;;KRWD;;;WD)");
    REQUIRE_MESSAGE(restricted == ERROR_SUCCESS, "RegSetKeySecurity: expected 0, got " << restricted);

    zvk::ZRegistry probe;
    const LSTATUS opened =
        zvk::ZRegistry::OpenSubKey(HKEY_CURRENT_USER, FromUtf8(key).c_str(), KEY_ALL_ACCESS, probe);
    CHECK_MESSAGE(opened == ERROR_ACCESS_DENIED,
                  "opening a key that grants only KEY_READ for KEY_ALL_ACCESS: "
                  "expected ERROR_ACCESS_DENIED, got "
                      << opened << " (the platform does not enforce key security)");
    return [owner, setDacl] {
        const LSTATUS restored = setDacl("D:P(A;;KA;;;WD)");
        CHECK_MESSAGE(restored == ERROR_SUCCESS,
                      "restoring the key's security: expected 0, got " << restored);
        owner->Close();
    };
}

std::function<void()> AddSubkeys(const std::string& key,
                                 const std::vector<std::pair<std::string, ValueMap>>& subkeys) {
    for (const auto& [name, values] : subkeys)
        testing::WriteValues(HKEY_CURRENT_USER, (key + "\\").append(name), values);
    return {};
}

}  // namespace

std::vector<HostileCase> HostileCases(Workbench& bench) {
    const CaseMaker make(bench);
    const std::string c = bench.At("c.txt"), gone = bench.At("gone.txt"), d3 = bench.At("d3");
    const std::string ansiGone = ToAnsi(bench.At("gone"));

    // A file in the folder named as a variable expands, which the child hosts inherit.
    char expanded[MAX_PATH];
    ExpandEnvironmentStringsA("%USERNAME%", expanded, sizeof expanded);
    REQUIRE_MESSAGE(std::string(expanded).find('%') == std::string::npos,
                    "expected USERNAME in the environment, got " << expanded);
    bench.MakeFile(std::string(expanded) + ".txt");

    // File2 of the file list, between two live files.
    const OddValue inFileList[] = {
        // Types other than REG_SZ: any type's bytes are read as text up to the
        // first zero, and a kept entry is written back as REG_SZ.
        {"REG_DWORD whose bytes spell the relative name \"ab\"", Raw(REG_DWORD, "ab\0\0"s), Fate::Kept},
        {"REG_DWORD 0: an empty text", Raw(REG_DWORD, "\0\0\0\0"s), Fate::Dropped},
        {"REG_BINARY path, no terminator", Raw(REG_BINARY, c), Fate::Kept},
        {"REG_MULTI_SZ whose first string exists", Narrow(REG_MULTI_SZ, c + "\0"s + gone + "\0\0"s),
         Fate::Kept},
        {"REG_MULTI_SZ whose first string is dead", Narrow(REG_MULTI_SZ, gone + "\0"s + c + "\0\0"s),
         Fate::Dropped},
        {"REG_EXPAND_SZ holding a plain path", Narrow(REG_EXPAND_SZ, c + '\0'), Fate::Kept},
        // Read as stored, never expanded: the literal text names nothing,
        // although its expansion is a file that exists.
        {"REG_EXPAND_SZ with a variable", Narrow(REG_EXPAND_SZ, bench.At("%USERNAME%.txt") + '\0'),
         Fate::Dropped},
        // Unexpanded, a leading variable is no absolute place: kept unjudged.
        {"REG_EXPAND_SZ starting with a variable", Narrow(REG_EXPAND_SZ, "%SystemRoot%\\win.ini\0"s),
         Fate::Kept},

        // Data shapes.
        {"REG_SZ data without terminator", Narrow(REG_SZ, c), Fate::Kept},
        {"a zero inside: a live path, then more", Narrow(REG_SZ, c + "\0tail\0"s), Fate::Kept},
        {"a zero inside: a dead path, then a live one", Narrow(REG_SZ, gone + "\0"s + c + '\0'),
         Fate::Dropped},
        // Written narrow, one byte becomes one UTF-16 character.
        {"one narrow byte: a lone terminator, an empty entry", Narrow(REG_SZ, "\0"s), Fate::Dropped},
        {"one narrow byte without terminator: the relative name \"e\"", Narrow(REG_SZ, "e"), Fate::Kept},
        // Stored as one byte: too short for a character, so no data.
        {"a REG_SZ of one stored byte 0: the end of the list", Raw(REG_SZ, "\0"s), Fate::EndsList},
        {"a REG_SZ of one stored byte 'e': the end of the list", Raw(REG_SZ, "e"), Fate::EndsList},
        {"a REG_SZ of a live path and one odd byte after it", Raw(REG_SZ, Utf16Bytes(c) + "x"), Fate::Kept},
        {"zero-length value: the end of the list", Raw(REG_SZ, ""), Fate::EndsList},
        {"a zero-length REG_BINARY: the end of the list", Raw(REG_BINARY, ""), Fate::EndsList},
        // Too long for the narrow API: Windows answers ERROR_FILENAME_EXCED_RANGE,
        // Wine ERROR_INVALID_PARAMETER; neither says the path is not there. (Wine
        // counts a narrow name's length in 16 bits, so at exactly 65,536 bytes it
        // sees an empty name and answers ERROR_PATH_NOT_FOUND; not used here.)
        {"1 MiB value", Sz(std::string(1024 * 1024 - 1, 'a')), Fate::Kept},

        // Code page 932 (the test checks that it is the ANSI code page).
        // Written narrow, the system converts them; in a value of another type
        // the command converts them itself.
        {"a lead byte without its trail byte at the end", Narrow(REG_SZ, ansiGone + "\x82\0"s),
         Fate::Dropped},
        {"a lead byte before a byte that is no trail byte", Narrow(REG_SZ, ansiGone + "\x82 x\0"s),
         Fate::Dropped},
        {"REG_BINARY: a lead byte without its trail byte", Raw(REG_BINARY, ansiGone + "\x82"), Fate::Dropped},
        {"a double-byte name whose trail byte is '\\'", Sz(bench.At(Workbench::kJapaneseName)), Fate::Kept},
        {"REG_BINARY: a double-byte name whose trail byte is '\\'",
         Raw(REG_BINARY, ToAnsi(bench.At(Workbench::kJapaneseName))), Fate::Kept},

        // Lengths around MAX_PATH (260 with the terminator): from MAX_PATH
        // characters on, the path is asked in its "\\?\" form, which Windows
        // without long-path support needs.
        {"a 259-character path to a file", Sz(bench.MakeFileOfPathLength(259)), Fate::Kept},
        {"a 259-character path to nothing", Sz(PaddedTo(bench.At("gone"), 259)), Fate::Dropped},
        {"a 260-character path to a file", Sz(bench.MakeFileOfPathLength(260)), Fate::Kept},
        {"a 260-character path to nothing", Sz(PaddedTo(bench.At("gone"), 260)), Fate::Dropped},
        {"a 261-character path to a file", Sz(bench.MakeFileOfPathLength(261)), Fate::Kept},
        {"a 400-character path to nothing", Sz(PaddedTo(bench.At("gone"), 400)), Fate::Dropped},
        // Asked in its "\\?\" form: a name of over 255 characters cannot be
        // there, and the platform says so (ERROR_INVALID_NAME).
        {"a 32,000-character path", Sz(PaddedTo(bench.At("gone"), 32000)), Fate::Dropped},

        // Characters Windows reserves in names (ERROR_INVALID_NAME, on Wine
        // too). Each would match a.txt in a directory search; the exact query must not.
        {"reserved character ?", Sz(bench.At("a?txt")), Fate::Dropped},
        {"reserved character *", Sz(bench.At("a*")), Fate::Dropped},
        {"reserved character <", Sz(bench.At("a<")), Fate::Dropped},
        {"reserved character >", Sz(bench.At("a.tx>")), Fate::Dropped},
        {"reserved character \"", Sz(bench.At("a\"txt")), Fate::Dropped},
        {"reserved character |", Sz(bench.At("a|.txt")), Fate::Dropped},

        // Device names: no absolute paths, so kept unjudged, whatever the
        // attribute query would answer for them (it has changed between
        // Windows versions; Wine reports each as an existing plain file).
        {"device name NUL", Sz("NUL"), Fate::Kept},
        {"device name CON", Sz("CON"), Fate::Kept},
        {"device name COM1", Sz("COM1"), Fate::Kept},
        // Wine answers ERROR_BAD_DEV_TYPE for a pipe that does not exist, which
        // says nothing about existence: kept. (Windows reports a missing pipe
        // as not found, where the rules would drop it.)
        {"a pipe \\\\.\\pipe\\x", Sz("\\\\.\\pipe\\x"), Fate::Kept},

        // "\\?\" turns off the platform's normalisation (documented; Wine
        // agrees), so behind it a trailing dot is part of the name.
        {"\\\\?\\ before a file", Sz("\\\\?\\" + c), Fate::Kept},
        {"\\\\?\\ before a file, with a trailing dot", Sz("\\\\?\\" + c + "."), Fate::Dropped},

        // A path without an absolute place would be judged against the host's
        // current folder or drive, which are not the user's: kept unjudged.
        {"relative name of a file", Sz("ab"), Fate::Kept},
        {"relative path through the parent folder", Sz("..\\c.txt"), Fate::Kept},
        {"relative name of nothing", Sz("gone.txt"), Fate::Kept},
        {"drive-relative path to nothing", Sz("C:gone.txt"), Fate::Kept},
        {"root-relative path to nothing", Sz("\\gone\\gone.txt"), Fate::Kept},

        // Without "\\?\" the platform strips trailing dots and blanks from the
        // last name (documented; Wine agrees), so these name c.txt; the text
        // is kept as it was.
        {"a file with a trailing dot", Sz(c + "."), Fate::Kept},
        {"a file with a trailing blank", Sz(c + " "), Fate::Kept},
        {"a dead path with trailing dots and blanks", Sz(gone + ". ."), Fate::Dropped},

        {"forward slashes", Sz(WithSlashes(c)), Fate::Kept},
        // Its root is not there either (an unplugged stick, an unmapped drive).
        {"a drive that does not exist", Sz("Q:\\gone.txt"), Fate::Kept},
        {"a folder in the file list", Sz(d3), Fate::Kept},
    };

    // File2 of the folder list, between two live folders.
    const OddValue inFolderList[] = {
        {"a plain file in the folder list", Sz(c), Fate::Dropped},
        {"a folder with a trailing backslash", Sz(d3 + "\\"), Fate::Kept},
        {"REG_BINARY folder path, no terminator", Raw(REG_BINARY, d3), Fate::Kept},
        {"\\\\?\\ before a folder", Sz("\\\\?\\" + d3), Fate::Kept},
        // A device name is no absolute path: kept unjudged.
        {"device name NUL in the folder list", Sz("NUL"), Fate::Kept},
    };

    std::vector<HostileCase> cases;
    for (const OddValue& odd : inFileList) cases.push_back(make.InFileList(odd));
    for (const OddValue& odd : inFolderList) cases.push_back(make.InFolderList(odd));

    const std::string a = bench.At("a.txt"), b = bench.At("b.txt");
    const std::string d1 = bench.At("d1"), d2 = bench.At("d2");
    {
        // Value names compare without case: "file1" IS File1, and the pass's
        // writes to File1 land on it (the stored name may keep its case).
        HostileCase h = make.PlainLists("value names in other cases: file1, FILE1, file2");
        h.files = Positions({{"file1", Sz(a)}, {"File2", Sz(gone)}, {"File3", Sz(b)}});
        h.filesAfter = NetEffect({a, b});
        h.folders = Positions({{"FILE1", Sz(bench.At("gonedir"))}, {"file2", Sz(d2)}});
        h.foldersAfter = NetEffect({d2});
        cases.push_back(h);
    }
    {
        HostileCase h = make.PlainLists("a gap: File3 missing, File4 and File5 beyond it");
        h.files = Positions({{"File1", Sz(gone)}, {"File2", Sz(a)}, {"File4", Sz(b)}, {"File5", Sz(gone)}});
        h.filesAfter = NetEffect({a});
        cases.push_back(h);
    }
    {
        HostileCase h = make.PlainLists("a zero-length File1: an empty list");
        h.files = Positions({{"File1", Raw(REG_SZ, "")}, {"File2", Sz(a)}});
        h.filesAfter = NetEffect({});
        cases.push_back(h);
    }
    {
        // Exact, case-sensitive repeats go; the same file under another text stays.
        HostileCase h = make.PlainLists("repeats");
        const std::string upper = bench.At("A.TXT"), dotted = a + ".";
        h.files = Numbered({a, b, a, upper, dotted, b, gone, gone});
        h.filesAfter = NetEffect({a, b, upper, dotted});
        h.folders = Numbered({d1, d1, d1 + "\\", d2, d1});
        h.foldersAfter = NetEffect({d1, d1 + "\\", d2});
        cases.push_back(h);
    }
    {
        HostileCase h = make.PlainLists("other values and subkeys in the list key");
        h.files = Positions({{"File1", Sz(gone)},
                             {"File2", Sz(a)},
                             {"File3", Sz(b)},
                             {"", Sz("the key's default value")},
                             {"MaxCount", Raw(REG_DWORD, "\x10\0\0\0"s)},
                             {"File0", Sz(c)},
                             {"File01", Sz(gone)},
                             {"File-1", Sz(gone)},
                             {"File2 ", Sz(gone)},
                             {"Files", Sz(gone)}});
        h.filesAfter = NetEffect({a, b});
        // A subkey named like the next position is no value: the list ends at File3.
        h.prepare = [] {
            return AddSubkeys(kFileListKey, {{"File4", Numbered({"C:\\gone\\in-subkey.txt"})},
                                             {"Sub", Numbered({"C:\\gone\\in-subkey.txt"})}});
        };
        cases.push_back(h);
    }
    {
        // The key goes while the pass judges File2, then while it is about to
        // write: the pass must not bring it back, and the folder list is cleaned.
        HostileCase h = make.PlainLists("the file list key deleted while the pass reads it");
        h.files = Numbered({gone, a, b, gone});
        h.filesAfter = {{}, ValueMap{}, true};
        h.plan.dropFileListAtQuery = 2;
        cases.push_back(h);
        h.label = "the file list key deleted before the pass writes it";
        h.plan = {};
        h.plan.dropFileListAtWrite = 1;
        cases.push_back(h);
    }
    {
        HostileCase h = make.PlainLists("a file list key the process may read but not write");
        h.files = Numbered({gone, a, b});
        h.filesAfter = {{a, b}, Numbered({gone, a, b}), false};
        h.prepare = [] { return MakeReadOnly(kFileListKey); };
        cases.push_back(h);
    }
    {
        HostileCase h = make.PlainLists("no file list key");
        h.files = std::nullopt;
        h.filesAfter = NetEffect({});
        cases.push_back(h);
    }
    {
        HostileCase h = make.PlainLists("every entry dead");
        h.files = Numbered({gone, bench.At("gone2.txt"), bench.At("gone3.txt")});
        h.filesAfter = NetEffect({});
        h.folders = Numbered({bench.At("gonedir")});
        h.foldersAfter = NetEffect({});
        cases.push_back(h);
    }
    {
        // Every fourth entry dead, the rest over 200 files in a scrambled order
        // with repeats: the first occurrence of each survives, in order.
        HostileCase h = make.PlainLists("10,000 entries");
        std::vector<std::string> live;
        live.reserve(200);
        for (int i = 0; i < 200; ++i) live.push_back(bench.MakeFile("many\\f" + std::to_string(i)));
        std::vector<std::string> entries, survivors;
        std::set<std::string> seen;
        for (int i = 0; i < 10000; ++i) {
            if (i % 4 == 3) {
                entries.push_back(bench.At("gone-" + std::to_string(i)));
                continue;
            }
            const std::string& path = live[static_cast<std::size_t>(i) * 37 % live.size()];
            entries.push_back(path);
            if (seen.insert(path).second) survivors.push_back(path);
        }
        h.files = Numbered(entries);
        h.filesAfter = NetEffect(survivors);
        // Judging and writing back 10,000 entries comes near the bound; on a
        // loaded machine one pass may leave the rest to the next.
        h.passesToFinish = 3;
        cases.push_back(h);
    }
    {
        // Names no ANSI code page holds, judged, compared and written as the
        // UTF-16 text stored. Both tildes (U+301C, U+FF5E) have the narrow copy
        // 0x8160 in code page 932, and résumé.txt a narrow copy naming the
        // existing resume.txt where the system fits it to the nearest letters:
        // a pass reading narrow copies would keep the wrong entry, take one
        // tilde for a repeat of the other, or write back a different name.
        const std::string korean = "\xED\x95\x9C\xEA\xB5\xAD";            // 한국
        const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2";  // Прив
        const std::string emoji = "\xF0\x9F\x98\x80";                     // U+1F600
        const std::string cafe = "caf\xC3\xA9", resume = "r\xC3\xA9sum\xC3\xA9";
        const std::string waveDash = "tilde\xE3\x80\x9C.txt", fullwidthTilde = "tilde\xEF\xBD\x9E.txt";
        const std::string koreanFile = bench.MakeFile(korean + ".txt"),
                          emojiFile = bench.MakeFile(emoji + ".txt");
        const std::string wave = bench.MakeFile(waveDash), fullwidth = bench.MakeFile(fullwidthTilde);
        bench.MakeFile("resume.txt");
        bench.MakeFolder("resume");
        const std::string koreanDir = bench.MakeFolder(korean), cyrillicDir = bench.MakeFolder(cyrillic);
        const std::string emojiDir = bench.MakeFolder(emoji + " dir");

        HostileCase h =
            make.PlainLists("names outside the ANSI code page, existing and missing, moved and in place");
        h.files = Numbered({koreanFile, bench.At(cafe + ".txt"), wave, bench.At(resume + ".txt"), emojiFile,
                            fullwidth, bench.At(cyrillic + ".txt"), koreanFile});
        h.filesAfter = NetEffect({koreanFile, wave, emojiFile, fullwidth});
        h.folders =
            Numbered({cyrillicDir, bench.At(resume), koreanFile, emojiDir, bench.At(cafe), koreanDir});
        h.foldersAfter = NetEffect({cyrillicDir, emojiDir, koreanDir});
        cases.push_back(h);

        // Alone in the list, a missing one leaves nothing behind: no resume.txt appears.
        h.label = "résumé.txt missing beside an existing resume.txt";
        h.files = Numbered({bench.At(resume + ".txt"), bench.At(resume + ".txt")});
        h.filesAfter = NetEffect({});
        h.folders = Numbered({bench.At(resume), emojiDir});
        h.foldersAfter = NetEffect({emojiDir});
        cases.push_back(h);
    }
    return cases;
}

}  // namespace reliability
