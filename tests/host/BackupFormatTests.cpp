// The backup file format: every kind of value written in its one form and
// read back exactly; anything damaged or foreign refused, with its line.

#include "text/HostError.h"
#include "RecentListKeys.h"
#include "backups/RegFile.h"
#include "text/TextConversion.h"

#include <doctest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

zvk::ZNamedValue Bytes(const std::wstring& name, DWORD type, const std::string& data) {
    return zvk::ZNamedValue{{type, data}, name};
}

// The flag adds one character or none: L"ab" gives 6 bytes with its terminator, 4 without. Reading
// one past size() is allowed because c_str() has a zero there. Zeros inside the text are kept.
std::string Utf16(const std::wstring& text, bool terminated = true) {
    return std::string(reinterpret_cast<const char*>(text.c_str()),
                       (text.size() + terminated) * sizeof(wchar_t));
}

zvk::ZNamedValue Text(const std::wstring& name, const std::wstring& text) {
    return Bytes(name, REG_SZ, Utf16(text));
}

// Puts the FF FE mark in front and takes the length from size(), so a zero character inside the
// text reaches the reader too. No terminator is added.
std::string FileOf(const std::wstring& text) {
    return "\xFF\xFE" +
           std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

const std::wstring kFileKey = L"[HKEY_CURRENT_USER\\" + std::wstring(kRecentFileListKeyW) + L"]";
const std::wstring kFolderKey = L"[HKEY_CURRENT_USER\\" + std::wstring(kRecentFolderListKeyW) + L"]";

// The whole text expected for a file list of one value and an absent folder list. The minus sign
// in the second key line marks the absence; the registry editor deletes such a key on import.
// There is no stamp line, so the stamp test can use this as an older backup.
std::wstring BackupWithFileLine(const std::wstring& valueLine) {
    return L"Windows Registry Editor Version 5.00\r\n\r\n"
           L"; Lumvane backup of the recent lists, format 1\r\n\r\n" +
           kFileKey + L"\r\n" + valueLine + L"\r\n\r\n" + L"[-HKEY_CURRENT_USER\\" + kRecentFolderListKeyW +
           L"]\r\n\r\n" + L"; end of Lumvane backup\r\n";
}

}  // namespace

// Text and reading back are checked separately: a writer and a reader sharing one mistake would
// agree with each other, but not with the lines spelled out here.
TEST_CASE("each kind of value is written in the registry editor's form and reads back byte for byte") {
    struct Case {
        const char* what;
        zvk::ZNamedValue value;
        std::wstring line;
    };
    // The bytes choose the form. REG_SZ is quoted only if it is terminated and has no inner zero,
    // line break or odd byte; otherwise hex(1) keeps its bytes. Four bytes of REG_DWORD are read
    // low byte first, so 08 00 00 01 becomes 01000008, while three bytes fall back to hex(4). The
    // type number is hexadecimal, as in hex(12345), and REG_BINARY goes without one. Explicit
    // lengths keep zeros at which a C string would end.
    const std::vector<Case> cases = {
        {"plain path", Text(L"File1", L"C:\\docs\\a.txt"), L"\"File1\"=\"C:\\\\docs\\\\a.txt\""},
        {"quotes and backslashes in name and text", Text(L"a\\\"b", L"say \"hi\" \\"),
         L"\"a\\\\\\\"b\"=\"say \\\"hi\\\" \\\\\""},
        {"Japanese text", Text(L"File2", L"C:\\\u65e5\u672c\\\u30d5\u30a9\u30eb\u30c0"),
         L"\"File2\"=\"C:\\\\\u65e5\u672c\\\\\u30d5\u30a9\u30eb\u30c0\""},
        {"text outside every ANSI code page", Text(L"File3", L"C:\\\xd55c\xad6d.txt \xd83d\xde00"),
         L"\"File3\"=\"C:\\\\\xd55c\xad6d.txt \xd83d\xde00\""},
        {"empty text", Text(L"File4", L""), L"\"File4\"=\"\""},
        {"default value", Text(L"", L"x"), L"@=\"x\""},
        {"dword", Bytes(L"Max", REG_DWORD, std::string("\x08\x00\x00\x01", 4)), L"\"Max\"=dword:01000008"},
        {"dword of three bytes", Bytes(L"Short", REG_DWORD, std::string("\x01\x02\x03", 3)),
         L"\"Short\"=hex(4):01,02,03"},
        {"binary with zeros", Bytes(L"Bin", REG_BINARY, std::string("\x00\xff\x10", 3)),
         L"\"Bin\"=hex:00,ff,10"},
        {"empty binary", Bytes(L"Empty", REG_BINARY, ""), L"\"Empty\"=hex:"},
        {"none", Bytes(L"None", REG_NONE, ""), L"\"None\"=hex(0):"},
        {"expandable text", Bytes(L"Exp", REG_EXPAND_SZ, Utf16(L"%A%")),
         L"\"Exp\"=hex(2):25,00,41,00,25,00,00,00"},
        {"multi-string", Bytes(L"Multi", REG_MULTI_SZ, Utf16(std::wstring(L"a\0b\0", 4))),
         L"\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00"},
        {"text without terminator", Bytes(L"NoEnd", REG_SZ, Utf16(L"ab", false)),
         L"\"NoEnd\"=hex(1):61,00,62,00"},
        {"text of odd length", Bytes(L"Odd", REG_SZ, std::string("A", 1)), L"\"Odd\"=hex(1):41"},
        {"text with a zero inside", Bytes(L"Zero", REG_SZ, Utf16(std::wstring(L"a\0b", 3))),
         L"\"Zero\"=hex(1):61,00,00,00,62,00,00,00"},
        {"text with a line break", Text(L"Break", L"a\r\nb"),
         L"\"Break\"=hex(1):61,00,0d,00,0a,00,62,00,00,00"},
        {"type of no name", Bytes(L"Odd type", 0x12345, std::string("\x01", 1)),
         L"\"Odd type\"=hex(12345):01"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        // Only files is filled in; folders keeps its default, which has to mean an absent key for
        // the expected text to match.
        ListsSnapshot lists;
        lists.files.present = true;
        lists.files.values = {c.value};
        const std::wstring text = FormatBackupText(lists);
        CHECK_MESSAGE(text == BackupWithFileLine(c.line), "expected the line\n" << WideToUtf8(c.line));
        const ListsSnapshot back = ParseBackupFile(FormatBackupFile(lists));
        CHECK_MESSAGE(back == lists, "expected the value to read back unchanged");
    }
}

TEST_CASE("a whole backup reads back as saved, absent keys included") {
    ListsSnapshot lists;
    lists.files.present = true;
    // The numbers have gaps and two names have none, so more than an unbroken run is covered. The
    // values are typed out of order and need the sort below, since the reader refuses such a file.
    lists.files.values = {Text(L"File1", L"C:\\a"),
                          Text(L"File2", L"C:\\b"),
                          Text(L"File10", L"C:\\j"),
                          Text(L"File7", L"after a gap"),
                          Bytes(L"Max", REG_DWORD, std::string(4, '\0')),
                          Text(L"Other", L"o")};
    // Stored in list order, as ReadKey gives them.
    std::sort(
        lists.files.values.begin(), lists.files.values.end(),
        [](const zvk::ZNamedValue& a, const zvk::ZNamedValue& b) { return ValueNameLess(a.name, b.name); });
    // With true, folders is a key without values: it must come back present and empty, not absent.
    for (const bool foldersPresent : {false, true}) {
        CAPTURE(foldersPresent);
        lists.folders.present = foldersPresent;
        const std::string file = FormatBackupFile(lists);
        REQUIRE(file.compare(0, 2, "\xFF\xFE") == 0);
        CHECK(ParseBackupFile(file) == lists);
    }
}

TEST_CASE("a backup's stamp reads back with it; a backup of an older version, without one, still reads") {
    ListsSnapshot lists;
    lists.files.present = true;
    lists.files.values = {Text(L"File1", L"C:\\a")};
    // Eighteen digits are more than a 32-bit integer holds or a double keeps exactly, so a
    // narrower type on the way would show.
    const BackupStamp stamp{123456789012345678ull, L"2026-12-19 03:24:33"};
    const std::string stamped = FormatBackupFile(lists, stamp);
    const ParsedBackup parsed = ParseBackup(stamped);
    CHECK(parsed.lists == lists);
    CHECK_MESSAGE((parsed.stamp && *parsed.stamp == stamp), "expected the stamp read back");
    // The head reader gets no more than BackupHeadSize() bytes, so the stamp must lie whole within
    // them. substr stops at the end of a shorter file.
    const std::optional<BackupHead> head =
        ReadBackupHead(std::string_view(stamped).substr(0, BackupHeadSize()));
    CHECK_MESSAGE((head && head->stamp && *head->stamp == stamp),
                  "expected the stamp read from the file's start");

    const std::string old = FileOf(BackupWithFileLine(L"\"File1\"=\"C:\\\\a\""));
    CHECK(ParseBackup(old).lists == lists);
    CHECK_FALSE(ParseBackup(old).stamp.has_value());
    // Three answers are told apart: a head with a stamp, a head without one, as here, and nullopt
    // for a registry file that lacks the marker line.
    const std::optional<BackupHead> oldHead = ReadBackupHead(old);
    CHECK_MESSAGE((oldHead && !oldHead->stamp), "expected an older backup known as ours, without a stamp");
    CHECK_FALSE(ReadBackupHead(FileOf(L"Windows Registry Editor Version 5.00\r\n\r\n")).has_value());

    const std::wstring stampedText = FormatBackupText(lists, stamp);
    struct Case {
        const char* what;
        std::wstring from, to;
        int line;
    };
    // Lines: 1 header, 2 blank, 3 marker, 4 blank, 5 stamp, 6 blank.
    const std::vector<Case> damaged = {
        {"no number", L"number 123456789012345678", L"number ", 5},
        {"a leading zero", L"number 1", L"number 01", 5},
        {"a minus sign", L"number 1", L"number -1", 5},
        {"a number beyond the largest", L"number 123456789012345678", L"number 1000000000000000000", 5},
        {"a time of another form", L"2026-12-19 03:24:33", L"2026-12-19T03:24:33", 5},
        {"no blank line after it", L"UTC\r\n\r\n", L"UTC\r\n", 6},
    };
    for (const Case& c : damaged) {
        INFO(std::string(c.what));
        std::wstring text = stampedText;
        const std::size_t at = text.find(c.from);
        REQUIRE(at != std::wstring::npos);
        text.replace(at, c.from.size(), c.to);
        // What reads the start of a file to order backups refuses it too: it is not counted as a backup.
        CHECK_FALSE(ReadBackupHead(std::string_view(FileOf(text)).substr(0, BackupHeadSize())).has_value());
        // FAIL_CHECK records a failure without throwing, so a file wrongly accepted does not stop
        // the later cases. An exception of another type is not caught here and fails the test.
        try {
            ParseBackup(FileOf(text));
            FAIL_CHECK("expected the damaged stamp refused");
        } catch (const BackupFormatError& error) {
            CHECK_MESSAGE(error.Line() == c.line, "expected line " << c.line << ", got " << error.Line()
                                                                   << ": " << std::string(error.what()));
        }
    }
}

TEST_CASE("no stamp the reader refuses is written") {
    // A present but empty file list and an absent folder list. The first check shows them accepted
    // with a number at the bound, so the throws after it come from the number alone.
    const ListsSnapshot lists = ListsSnapshot{KeySnapshot{true, {}}, KeySnapshot{}};
    CHECK_NOTHROW(FormatBackupText(lists, BackupStamp{kLargestBackupNumber, L"2026-12-19 03:24:33"}));
    for (const unsigned long long number : {0ull, kLargestBackupNumber + 1}) {
        INFO(number);
        CHECK_THROWS_AS(FormatBackupText(lists, BackupStamp{number, L"2026-12-19 03:24:33"}), HostFailure);
    }
}

TEST_CASE("a name a .reg file cannot hold stops the backup instead of writing a wrong one") {
    ListsSnapshot lists;
    lists.files.present = true;
    // Text with a line break can fall back to hex(1), but a name has only its quoted form, where
    // the break would split the value line in two.
    lists.files.values = {Text(L"line\nbreak", L"x")};
    CHECK_THROWS_AS(FormatBackupText(lists), HostFailure);
}

TEST_CASE("anything but an intact backup of ours is refused, naming the line") {
    ListsSnapshot lists;
    lists.files.present = true;
    // The bytes 05 00 00 00 are written as dword:00000005, the text that several cases below look
    // for and damage.
    lists.files.values = {Text(L"File1", L"C:\\a"), Bytes(L"Max", REG_DWORD, std::string("\x05\0\0\0", 4))};
    lists.folders.present = true;
    lists.folders.values = {Text(L"File1", L"C:\\f")};
    const std::wstring good = FormatBackupText(lists);
    // Lines: 1 header, 2 blank, 3 marker, 4 blank, 5 [file key], 6 File1, 7 Max,
    // 8 blank, 9 [folder key], 10 File1, 11 blank, 12 closing.
    REQUIRE_NOTHROW(ParseBackupFile(FileOf(good)));

    // Changes the first occurrence in a fresh copy, so no case builds on another's damage. The
    // search must succeed, or replace would throw at npos.
    auto replaced = [&](const std::wstring& from, const std::wstring& to) {
        std::wstring text = good;
        const std::size_t at = text.find(from);
        REQUIRE_MESSAGE(at != std::wstring::npos, "the fixture lacks the text to change");
        return FileOf(text.replace(at, from.size(), to));
    };
    struct Case {
        const char* what;
        std::string file;
        // 0 for a fault of the whole file, such as a missing mark or an odd number of bytes;
        // otherwise the line, counted from 1.
        int line;
        // Part of the expected reason. Several cases fail at the same line, so the number alone
        // would not show which rule refused the file.
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"no byte-order mark", FileOf(good).substr(2), 0, "byte-order mark"},
        {"UTF-8 text", std::string("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"), 0,
         "byte-order mark"},
        {"cut in a character", FileOf(good).substr(0, FileOf(good).size() - 1), 0, "middle of a character"},
        {"cut before the closing line", FileOf(good.substr(0, good.find(L"; end"))), 12, "closing line"},
        {"cut inside a line", FileOf(good.substr(0, good.size() - 2)), 12, "ends inside a line"},
        {"text after the end", FileOf(good + L"\r\n"), 13, "after the closing line"},
        {"another header", replaced(L"Version 5.00", L"Version 4.00"), 1, "header"},
        {"a plain registry export", replaced(L"; Lumvane backup of the recent lists, format 1\r\n\r\n", L""),
         3, "marks a Lumvane backup"},
        {"another key",
         replaced(kFolderKey, kFolderKey.substr(0, kFolderKey.rfind(L'\\') + 1) + L"Settings]"), 9,
         "expected the key"},
        {"keys swapped", FileOf(good.substr(0, good.find(kFileKey)) + good.substr(good.find(kFolderKey))), 5,
         "expected the key"},
        {"LF line ends", replaced(L"\"C:\\\\a\"\r\n", L"\"C:\\\\a\"\n"), 6, "CR LF"},
        {"a stray CR", replaced(L"\"C:\\\\a\"", L"\"C:\\\\\ra\""), 6, "CR LF"},
        {"a zero character", replaced(L"C:\\\\a", std::wstring(L"C:\0a", 4)), 6, "zero character"},
        {"an unknown escape", replaced(L"C:\\\\a", L"C:\\a"), 6, "damaged text value"},
        {"an unclosed text", replaced(L"\"C:\\\\a\"", L"\"C:\\\\a"), 6, "damaged text value"},
        {"a damaged dword", replaced(L"dword:00000005", L"dword:0000000g"), 7, "damaged dword"},
        {"a short dword", replaced(L"dword:00000005", L"dword:5"), 7, "damaged dword"},
        {"upper-case hex", replaced(L"dword:00000005", L"hex(4):0A,00,00,00"), 7, "damaged hex"},
        {"hex where text is written", replaced(L"\"C:\\\\a\"", L"hex(1):43,00,00,00"), 6,
         "not written the way"},
        {"a trailing comma", replaced(L"dword:00000005", L"hex:05,"), 7, "damaged hex"},
        {"a value twice", replaced(L"\"Max\"", L"\"file1\""), 7, "appears twice"},
        {"values out of order", replaced(L"\"File1\"=\"C:\\\\a\"", L"\"Zzz\"=\"C:\\\\a\""), 7,
         "out of order"},
        {"a comment of another", replaced(L"\r\n\r\n" + kFolderKey, L"\r\n; edited\r\n\r\n" + kFolderKey), 8,
         "not a value line"},
        {"a value under an absent key", replaced(kFolderKey, L"[-" + kFolderKey.substr(1)), 10,
         "saved as absent"},
        {"no blank line after a key", replaced(L"\r\n\r\n; end", L"\r\n; end"), 11, "not a value line"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        try {
            ParseBackupFile(c.file);
            FAIL_CHECK("expected the file to be refused, got it read");
        } catch (const BackupFormatError& error) {
            CHECK_MESSAGE(error.Line() == c.line,
                          "expected line " << c.line << ", got " << error.Line() << ": " << error.what());
            CHECK_MESSAGE(error.Reason().find(c.reason) != std::string::npos,
                          "expected a reason with \"" << c.reason << "\", got \"" << error.Reason() << "\"");
        }
    }
}
