// The catalogue of the tool's texts, and the language it is spoken in.

#include "app/CommandLine.h"
#include "commands/Options.h"
#include "text/Catalogue.h"
#include "text/Columns.h"
#include "text/HostError.h"
#include "text/DisplayLanguage.h"

#include <windows.h>

#include <doctest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Checks that the message catalogue is complete in both languages, that the language is chosen
// from the display language, --lang and the output's code page, and that texts and columns come
// out as expected. Most cases put inputs beside expected results in a table and loop over it, with
// CAPTURE naming the row that failed. The cases share no state, so they can run in any order.
// Sorting works on a by-value copy, which lets two sentences be compared by the names they use and
// not by word order.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Where char is signed, a byte such as 0xE3 is negative and would pass the comparison; as unsigned
// char it is 227 and fails. An empty text passes, so emptiness has to be checked separately.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

TEST_CASE("every text of the catalogue is in both languages, with the same placeholders") {
    std::vector<Message> seen;
    for (const CatalogueEntry& entry : Catalogue()) {
        CAPTURE(entry.english);
        CHECK_FALSE(entry.english.empty());
        CHECK_FALSE(entry.japanese.empty());
        // English is ASCII, so a pipe in any code page holds it.
        CHECK(IsAscii(entry.english));
        // The same names filled in, whatever order each sentence puts them in.
        CHECK(Sorted(Placeholders(entry.english)) == Sorted(Placeholders(entry.japanese)));
        // An empty name present in both languages would pass the comparison above, so it is ruled
        // out here.
        for (const std::string& name : Placeholders(entry.english)) CHECK_FALSE(name.empty());
        // The search comes before the push, or each entry would find itself. An id listed twice
        // fails at its second entry.
        CHECK(std::find(seen.begin(), seen.end(), entry.id) == seen.end());
        seen.push_back(entry.id);
    }
}

TEST_CASE("a text is filled in without its placeholders, and an unfilled one is refused") {
    // The value filled in has braces of its own. It must come out as given: neither filled in a
    // second time nor taken for a placeholder left unfilled.
    CHECK(Said(Message::ToolSaid, Language::English, {{"message", "cannot read {path}"}}) ==
          "lumvane-host: cannot read {path}\n");
    CHECK(Said(Message::ToolSaid, Language::Japanese, {{"message", "x"}}) == "lumvane-host: x\n");
    CHECK_THROWS_AS(Said(Message::ToolSaid, Language::English), std::logic_error);
    // Names come back without braces and in the order of the text, which is why the catalogue
    // check sorts them first.
    CHECK(Placeholders("{count} of {total} in {path}") == std::vector<std::string>{"count", "total", "path"});
}

TEST_CASE("the language is Windows' display language: Japanese for Japanese, English for every other") {
    struct Case {
        LANGID display;
        Language expected;
    };
    // Only the primary language, the low ten bits of a LANGID, may decide. Japanese is 0x0411 with
    // its sublanguage and 0x0011 with the neutral one, so comparing whole identifiers would miss
    // one of them.
    const Case cases[] = {
        {MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), Language::Japanese},
        {MAKELANGID(LANG_JAPANESE, SUBLANG_NEUTRAL), Language::Japanese},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), Language::English},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), Language::English},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), Language::English},
        {MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN), Language::English},
    };
    for (const Case& c : cases) {
        CAPTURE(c.display);
        CHECK(LanguageOfDisplay(c.display) == c.expected);
    }
}

TEST_CASE("--lang names a language without regard to case; anything else is none") {
    CHECK(LanguageNamed(L"ja") == Language::Japanese);
    CHECK(LanguageNamed(L"JA") == Language::Japanese);
    CHECK(LanguageNamed(L"en") == Language::English);
    CHECK(LanguageNamed(L"En") == Language::English);
    // No near miss is accepted: "jp" is the country's code, not the language's, and "english" is
    // refused although it begins with "en".
    CHECK_FALSE(LanguageNamed(L"jp").has_value());
    CHECK_FALSE(LanguageNamed(L"").has_value());
    CHECK_FALSE(LanguageNamed(L"english").has_value());
}

TEST_CASE("Japanese only where the output can spell it; English elsewhere, never escapes") {
    struct Case {
        UINT codePage;  ///< 0: a console, or no console (UTF-8)
        Language expected;
    };
    // 932 is the Japanese Windows code page. The other three numbered pages have no kana or kanji,
    // so a choice of Japanese falls back to English there.
    const Case cases[] = {
        {0, Language::Japanese},   {CP_UTF8, Language::Japanese}, {932, Language::Japanese},
        {1252, Language::English}, {437, Language::English},      {1251, Language::English},
    };
    for (const Case& c : cases) {
        CAPTURE(c.codePage);
        CHECK(SpokenLanguage(Language::Japanese, c.codePage) == c.expected);
        // English is spoken wherever it is chosen.
        CHECK(SpokenLanguage(Language::English, c.codePage) == Language::English);
    }
}

TEST_CASE("a usage error is said in either language, what was typed filled in as typed") {
    struct Case {
        std::vector<std::wstring> arguments;
        std::string english;
        std::string japanese;
    };
    const Case cases[] = {
        {{}, "no command given", "コマンドが指定されていません"},
        {{L"lsit"},
         "unknown command \"lsit\" (did you mean \"list\"?)",
         "不明なコマンドです: \"lsit\" (\"list\" のことですか?)"},
        {{L"--plugn", L"info"},
         "unknown option --plugn (did you mean \"--plugin\"?)",
         "不明なオプションです: --plugn (\"--plugin\" のことですか?)"},
        {{L"--force", L"run"},
         "--force is not used by run (it is for restore only)",
         "--force は run では使えません (restore だけで使います)"},
        {{L"list", L"--keep", L"3"},
         "--keep is not used by list (it is for run and restore)",
         "--keep は list では使えません (run と restore で使います)"},
        {{L"run", L"--keep", L"0"},
         "--keep needs a number of backups from 1 to 100000",
         "--keep には 1 から 100000 までのバックアップの数を指定してください"},
        {{L"info", L"extra"},
         "unexpected argument \"extra\" after info",
         "info の後に不要な引数があります: \"extra\""},
        {{L"/backups", L"/Backups", L"x", L"run"},
         "/backups needs a path",
         "/backups にはパスを指定してください"},
        {{L"--lang", L"jp", L"list"},
         "unknown language \"jp\" for --lang (did you mean \"ja\"?)",
         "--lang の言語が不明です: \"jp\" (\"ja\" のことですか?)"},
        {{L"list", L"/LANG", L"english"},
         "unknown language \"english\" for /LANG (ja or en)",
         "/LANG の言語が不明です: \"english\" (ja または en を指定してください)"},
        {{L"list", L"--lang", L"/force"},
         "--lang needs a language: ja (Japanese) or en (English)",
         "--lang には言語を指定してください (日本語は ja、英語は en)"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.english);
        try {
            (void)ParseCommandLine(c.arguments);
            FAIL("the command line was taken");
        } catch (const UsageError& error) {
            CHECK(std::string(error.what()) == c.english);
            CHECK(Said(error.Told(), Language::English) == c.english);
            CHECK(Said(error.Told(), Language::Japanese) == c.japanese);
        }
    }
}

TEST_CASE("the help says --keep's default as the parser takes it, in both languages") {
    const std::string keep = std::to_string(kDefaultBackupsKept);
    CHECK(UsageText(Language::English).find("(default: " + keep + ")\n") != std::string::npos);
    CHECK(UsageText(Language::Japanese).find("(既定: " + keep + ")\n") != std::string::npos);
    CHECK(ParseCommandLine({L"run"}).keep == kDefaultBackupsKept);
}

TEST_CASE("the help and the double-click text fit an 80-column console in both languages") {
    // The synopsis is the one line let run on: a command line cannot be wrapped.
    for (const Language language : {Language::English, Language::Japanese}) {
        const std::string texts[] = {UsageText(language), Said(Message::HowToRun, language)};
        for (const std::string& text : texts) {
            std::size_t start = 0;
            for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
                const std::string line = text.substr(start, end - start);
                start = end + 1;
                if (line.find("lumvane-host [--plugin PATH]") != std::string::npos) continue;
                CHECK_MESSAGE(ColumnsOf(line) < 80, "too wide: " << line);
            }
        }
    }
}

TEST_CASE("columns count a full-width character as two, so Japanese rows keep their columns") {
    struct Case {
        const char* text;
        std::size_t columns;
    };
    // Neither bytes nor UTF-16 units give the width. The Japanese file list name is nine
    // characters of two columns, 18 in all; "C:\" plus three kana is 3 + 6 = 9; é takes two bytes
    // but one column.
    const Case cases[] = {
        {"File1", 5},
        {"\xE6\x9C\x80\xE8\xBF\x91\xE4\xBD\xBF\xE3\x81\xA3\xE3\x81\x9F\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"
         "\xE3\x83\xAB",
         18},                                             // 最近使ったファイル
        {"\xEF\xBD\xB1", 1},                              // half-width katakana
        {"\xEF\xBC\xA1", 2},                              // full-width A
        {"C:\\\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", 9},  // C:\データ
        {"\xC3\xA9", 1},                                  // é
        {"\xF0\x9F\x98\x80", 2},                          // an emoji, a surrogate pair
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CHECK(ColumnsOf(c.text) == c.columns);
        // Padded to a column, every row ends there, whatever its characters.
        CHECK(ColumnsOf(PaddedTo(c.text, 24)) == 24);
    }
    // A text as wide as the column, or wider, still gets a space before the next.
    CHECK(PaddedTo("\xE5\x90\x8D\xE5\x89\x8D", 4) == "\xE5\x90\x8D\xE5\x89\x8D ");
    // Four columns do not fit in three: the text is kept whole and one space follows, so this row
    // runs to five.
    CHECK(PaddedTo("Name", 3) == "Name ");
}

TEST_CASE("the language --lang asks for is read even from a line the parser refuses") {
    struct Case {
        std::vector<std::wstring> arguments;
        std::optional<Language> asked;
    };
    const Case cases[] = {
        {{L"list"}, std::nullopt},
        {{L"--lang", L"ja", L"list"}, Language::Japanese},
        {{L"list", L"/LANG", L"En"}, Language::English},
        {{L"--lang", L"ja", L"lsit"}, Language::Japanese},
        {{L"--lang", L"ja", L"--help"}, Language::Japanese},
        {{L"--lang", L"jp", L"list"}, std::nullopt},
        {{L"--lang", L"--help"}, std::nullopt},
        {{L"--lang", L"en", L"--lang", L"ja", L"list"}, Language::English},
    };
    for (const Case& c : cases) {
        CAPTURE(c.arguments.size());
        CHECK(LanguageAsked(c.arguments) == c.asked);
    }
    // --lang is for every command: none refuses it.
    for (const wchar_t* command : {L"info", L"list", L"run", L"restore"})
        CHECK(ParseCommandLine({command, L"--lang", L"en"}).command != Command::None);
}
