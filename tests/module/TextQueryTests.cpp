// PlugInProc's text queries 0x902 (name) and 0x904 (version) under the ANSI
// code page in force (932, as the plug-in's users have it, and 65001, UTF-8,
// which Windows offers as a setting): the answer is always the whole text's
// size with its terminator, and a buffer receives at most WPARAM bytes, always
// terminated, ending on a whole character.

#include "CodePageText.h"
#include "LumvaneModule.h"
#include "ProductTexts.h"

#include <doctest.h>

#include <algorithm>
#include <ios>
#include <string>
#include <vector>

using testing::LumvaneModule;

namespace {

constexpr char kSentinel = '\x5A';
constexpr size_t kBufferSize = 300;

struct TextQuery {
    std::string what;
    UINT code;
    std::u8string_view text;
};

const TextQuery kQueries[] = {
    {"name", 0x902, testing::kPlugInName},
    {"version", 0x904, testing::kVersionText},
};

std::string Printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string Bytes(std::u8string_view text) {
    return {text.begin(), text.end()};
}

/// The texts as the module gave them under each code page before a text
/// could outgrow its buffer, byte for byte.
std::string ExpectedText(const TextQuery& query, UINT codePage) {
    if (query.code == 0x904) return "Ver 1.00 by Tavrin";
    if (codePage == CP_UTF8) return Bytes(testing::kPlugInName);  // 88 bytes
    return "\x8D\xC5\x8B\xDF\x8E\x67\x82\xC1\x82\xBD\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xA9\x82\xE7\x91\xB6"
           "\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8D\xED\x8F\x9C\x82\xB7"
           "\x82\xE9\x81\x69Lumvane\x81\x6A";
}

/// Bytes of the character that starts at `lead` in `codePage`, read from the
/// bytes alone: a DBCS lead byte in 932, the lead byte's pattern in UTF-8.
size_t CharacterBytes(unsigned char lead, UINT codePage) {
    if (codePage == CP_UTF8) return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return IsDBCSLeadByteEx(codePage, lead) ? 2 : 1;
}

/// The longest start of `text` in whole characters that takes at most `room` bytes.
size_t WholeCharactersWithin(const std::string& text, size_t room, UINT codePage) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = end + CharacterBytes(static_cast<unsigned char>(text[end]), codePage);
        if (next > room) break;
        end = next;
    }
    return end;
}

UINT CodePageUnderTest() {
    const UINT codePage = GetACP();
    REQUIRE_MESSAGE((codePage == 932 || codePage == CP_UTF8),
                    "expected the ANSI code page 932 or 65001, got " << codePage);
    return codePage;
}

}  // namespace

TEST_CASE("the text queries give the whole text in the code page in force, and its size") {
    const UINT codePage = CodePageUnderTest();
    LumvaneModule module;
    for (const TextQuery& query : kQueries) {
        CAPTURE(query.what);
        const std::string expected = ExpectedText(query, codePage);
        // The expected bytes are the module's text itself in this code page.
        REQUIRE(expected == testing::InCodePage(testing::Wide(query.text), CP_ACP));
        const LRESULT whole = static_cast<LRESULT>(expected.size() + 1);

        std::vector<char> buffer(kBufferSize, kSentinel);
        const LRESULT got =
            module.PlugInProc(nullptr, query.code, kBufferSize, reinterpret_cast<LPARAM>(buffer.data()));
        CHECK_MESSAGE(got == whole, "expected " << whole << ", got " << got);
        const std::string written(buffer.data(),
                                  std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin());
        CHECK_MESSAGE(written == expected,
                      "expected \"" << Printable(expected) << "\", got \"" << Printable(written) << "\"");
    }
}

TEST_CASE(
    "the text queries give the whole size and copy at most WPARAM bytes, terminated, in whole characters") {
    const UINT codePage = CodePageUnderTest();
    LumvaneModule module;

    for (const TextQuery& query : kQueries) {
        CAPTURE(query.what);
        const std::string expected = ExpectedText(query, codePage);
        const size_t length = expected.size();
        REQUIRE(length > 5);  // the cut cases below need a text longer than the small buffers
        const LRESULT whole = static_cast<LRESULT>(length + 1);

        struct Case {
            std::string what;
            WPARAM size;
        };
        std::vector<Case> cases = {
            // Too large for an int count; the text still fits and is copied whole.
            {"beyond the int range", 0x80000000u},
            {"the largest 32-bit size", 0xFFFFFFFFu},
            {"the largest size", ~WPARAM{0}},
        };
        // Every size up to a fit: each cut point, on a character's first,
        // middle and last byte.
        for (size_t size = 1; size <= length + 2; ++size)
            cases.push_back({"size " + std::to_string(size), size});

        for (const Case& c : cases) {
            CAPTURE(c.what);
            const size_t room = static_cast<size_t>(std::min<WPARAM>(c.size, kBufferSize)) - 1;
            const size_t copied = WholeCharactersWithin(expected, room, codePage);
            std::vector<char> buffer(kBufferSize, kSentinel);
            const LRESULT got =
                module.PlugInProc(nullptr, query.code, c.size, reinterpret_cast<LPARAM>(buffer.data()));
            CHECK_MESSAGE(got == whole, "expected " << whole << ", got " << got);

            const std::string written(buffer.data(), copied);
            const std::string wanted = expected.substr(0, copied);
            CHECK_MESSAGE(written == wanted,
                          "expected \"" << Printable(wanted) << "\", got \"" << Printable(written) << "\"");
            CHECK_MESSAGE(buffer[copied] == '\0', "expected the terminator at "
                                                      << copied << ", got 0x" << std::hex
                                                      << (static_cast<unsigned>(buffer[copied]) & 0xFF));
            const auto untouched = static_cast<size_t>(std::count(
                buffer.begin() + static_cast<std::ptrdiff_t>(copied) + 1, buffer.end(), kSentinel));
            CHECK_MESSAGE(untouched == kBufferSize - copied - 1,
                          "expected every byte after the terminator untouched, got "
                              << kBufferSize - copied - 1 - untouched << " written");
        }
    }
}

TEST_CASE("the text queries write nothing without a buffer or with a size of 0") {
    const UINT codePage = CodePageUnderTest();
    LumvaneModule module;
    for (const TextQuery& query : kQueries) {
        CAPTURE(query.what);
        const LRESULT whole = static_cast<LRESULT>(ExpectedText(query, codePage).size() + 1);

        // The host first asks for the size with no buffer, then fetches.
        const LRESULT sized = module.PlugInProc(nullptr, query.code, 80, 0);
        CHECK_MESSAGE(sized == whole, "expected " << whole << " without a buffer, got " << sized);

        std::vector<char> buffer(kBufferSize, kSentinel);
        const LRESULT got =
            module.PlugInProc(nullptr, query.code, 0, reinterpret_cast<LPARAM>(buffer.data()));
        CHECK_MESSAGE(got == whole, "expected " << whole << " with size 0, got " << got);
        const auto untouched = std::count(buffer.begin(), buffer.end(), kSentinel);
        CHECK_MESSAGE(
            untouched == static_cast<std::ptrdiff_t>(kBufferSize),
            "expected the buffer untouched with size 0, got " << kBufferSize - untouched << " bytes written");
    }
}
