// The texts the tool prints: system error texts with no unfilled insert, and
// registry data shown as one row whatever it holds.

#include "text/CodePageText.h"
#include "lists/RegistrySnapshot.h"
#include "text/ShownText.h"
#include "text/SystemErrorText.h"
#include "text/TextConversion.h"

#include <windows.h>

#include <doctest.h>

#include <string>
#include <vector>

namespace {

std::wstring RawSystemText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    LocalFree(buffer);
    return text;
}

zvk::ZNamedValue Bytes(DWORD type, const std::string& data) {
    return zvk::ZNamedValue{{type, data}, L"File1"};
}

zvk::ZNamedValue Text(const std::wstring& text) {
    return Bytes(REG_SZ, std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2));
}

}  // namespace

TEST_CASE("message table inserts are filled and escapes resolved") {
    struct Case {
        std::wstring raw;
        std::wstring filled;
    };
    const std::vector<Case> cases = {
        {L"%1 is not a valid Win32 application.", L"it is not a valid Win32 application."},
        {L"Insert %2 (Volume Serial Number: %3!08X!) into drive %1.",
         L"Insert it (Volume Serial Number: it) into drive it."},
        {L"100%% done%n", L"100% done "},
        {L"stops here%0 and not here", L"stops here"},
        {L"no inserts at all.", L"no inserts at all."},
        {L"a lone % at the end %", L"a lone  at the end %"},
    };
    for (const Case& c : cases) {
        INFO(WideToUtf8(c.raw));
        const std::wstring filled = FilledInserts(c.raw);
        CHECK_MESSAGE(filled == c.filled,
                      "expected \"" << WideToUtf8(c.filled) << "\", got \"" << WideToUtf8(filled) << "\"");
    }
}

TEST_CASE("system error texts carry no insert of the message table, and the code in the tool's language") {
    // Wine's table words some of these without inserts; each case whose raw
    // text has one proves the filling on this platform.
    int withInserts = 0;
    for (const DWORD error :
         {DWORD{ERROR_BAD_EXE_FORMAT}, DWORD{ERROR_WRONG_DISK}, DWORD{ERROR_CHILD_NOT_COMPLETE},
          DWORD{ERROR_INVALID_EXE_SIGNATURE}, DWORD{ERROR_MR_MID_NOT_FOUND}}) {
        CAPTURE(error);
        const std::string text = Said(SystemError(error), Language::English);
        withInserts += RawSystemText(error).find(L'%') != std::wstring::npos;
        CHECK_MESSAGE(text.find('%') == std::string::npos, "expected no '%' left, got " << text);
        CHECK_MESSAGE(text.ends_with(" (error " + std::to_string(error) + ")"), "got " << text);
        // The system's own words stay as the system gives them; only the code's word is ours.
        const std::string japanese = Said(SystemError(error), Language::Japanese);
        const std::string systemWords = text.substr(0, text.rfind(" (error "));
        CHECK_MESSAGE(japanese == systemWords + " (エラー " + std::to_string(error) + ")",
                      "got " << japanese);
    }
    CHECK_MESSAGE(withInserts > 0, "expected at least one of the system texts to hold an insert");
}

TEST_CASE("entries are shown as one row, control characters and non-text bytes escaped") {
    struct Case {
        const char* what;
        zvk::ZNamedValue value;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"a plain path", Text(L"C:\\a b\\c.txt"), "C:\\a b\\c.txt"},
        {"Japanese and a pair of surrogates", Text(L"C:\\\u65e5\u672c \xd83d\xde00"),
         "C:\\\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
        {"a line break", Text(L"C:\\one\r\ntwo"), "C:\\one<0d><0a>two"},
        {"a tab and an escape", Text(L"a\tb\x1b"), "a<09>b<1b>"},
        {"a C1 control and a line separator", Text(L"a\x85z\x2028"), "a<85>z<U+2028>"},
        {"a lone surrogate", Text(L"a\xd800z"), "a<U+D800>z"},
        {"bidirectional overrides and isolates, which turn the rest of a line around",
         Text(L"a\x202Ez\x202Ay\x2066x\x2069"), "a<U+202E>z<U+202A>y<U+2066>x<U+2069>"},
        {"the right-to-left, left-to-right and Arabic letter marks, which move neutral characters",
         Text(L"gpj.\u200Fexe\u200Ez\u061Cy"), "gpj.<U+200F>exe<U+200E>z<U+061C>y"},
        {"text after a zero is not read", Text(std::wstring(L"C:\\a\0hidden", 11)), "C:\\a"},
        {"binary bytes read as ANSI text", Bytes(REG_BINARY, std::string("C:\\\x0d\x81", 5)), "C:\\<0d><81>"},
        {"binary Japanese in code page 932", Bytes(REG_BINARY, std::string("\x93\xfa\x96\x7b", 4)),
         "\xe6\x97\xa5\xe6\x9c\xac"},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.what));
        const std::string shown = ShownEntry(c.value);
        CHECK_MESSAGE(shown == c.shown, "expected \"" << c.shown << "\", got \"" << shown << "\"");
        CHECK_MESSAGE(shown.find_first_of("\r\n\t") == std::string::npos, "expected one row, got " << shown);
    }
}

TEST_CASE("a cut text says how many characters it left out, and never splits a pair of surrogates") {
    struct Case {
        const char* what;
        std::wstring text;
        std::size_t limit;
        std::string english;
        std::string japanese;
    };
    const std::vector<Case> cases = {
        {"short enough", L"abc", 3, "abc", "abc"},
        {"cut", L"abcdef", 4, "abcd... (2 more characters)", "abcd... (ほか 2 文字)"},
        {"cut before a pair",
         L"ab\xd83d\xde00"
         L"cd",
         3, "ab... (4 more characters)", "ab... (ほか 4 文字)"},
        {"escaped as it is shown", L"\x1b\x1b\x1b", 2, "<1b><1b>... (1 more characters)",
         "<1b><1b>... (ほか 1 文字)"},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.what));
        const Phrase shown = ShownTextCut(c.text, c.limit);
        CHECK(Said(shown, Language::English) == c.english);
        CHECK(Said(shown, Language::Japanese) == c.japanese);
    }
}

TEST_CASE("a cut entry counts characters, or the bytes of a value of another type, whole characters only") {
    struct Case {
        const char* what;
        zvk::ZNamedValue value;
        std::size_t limit;
        std::string english;
        std::string japanese;
    };
    const std::vector<Case> cases = {
        {"text", Text(L"abcdef"), 4, "abcd... (2 more characters)", "abcd... (ほか 2 文字)"},
        {"bytes", Bytes(REG_BINARY, "abcdef"), 4, "abcd... (2 more bytes)", "abcd... (ほか 2 バイト)"},
        {"bytes short enough", Bytes(REG_BINARY, "abc"), 3, "abc", "abc"},
        {"not inside a character of code page 932", Bytes(REG_BINARY, std::string("\x93\xfa\x96\x7b", 4)), 3,
         "\xe6\x97\xa5... (2 more bytes)", "\xe6\x97\xa5... (ほか 2 バイト)"},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.what));
        const Phrase shown = ShownEntryCut(c.value, c.limit);
        CHECK(Said(shown, Language::English) == c.english);
        CHECK(Said(shown, Language::Japanese) == c.japanese);
    }
}

TEST_CASE("text for a console's code page: what the page cannot spell is escaped, never best-fitted") {
    struct Case {
        const char* what;
        std::wstring text;
        UINT codePage;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"Japanese in 932", L"C:\\\u30e1\u30e2.txt", 932, "C:\\\x83\x81\x83\x82.txt"},
        {"an accent 932 lacks, which a best fit would make a plain e", L"caf\u00e9.txt", 932, "caf<e9>.txt"},
        {"a character beyond the first plane", L"a\xd83d\xde00z", 932, "a<U+1F600>z"},
        {"the accent in 1252", L"caf\u00e9", 1252, "caf\xe9"},
        {"Japanese in 1252", L"\u30e1x", 1252, "<U+30E1>x"},
        {"everything in 65001", L"\u30e1\u00e9\xd83d\xde00", 65001, "\xe3\x83\xa1\xc3\xa9\xf0\x9f\x98\x80"},
        {"line ends and ASCII as they are", L"a\r\n<b>", 932, "a\r\n<b>"},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.what));
        const std::string bytes = InCodePage(c.text, c.codePage);
        CHECK_MESSAGE(bytes == c.bytes, "expected \"" << c.bytes << "\", got \"" << bytes << "\"");
    }
}
