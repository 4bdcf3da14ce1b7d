// PlugInProc's text queries 0x902 (name) and 0x904 (version) under the
// Japanese ANSI code page: the answer is always the whole text's size with its
// terminator, and a buffer receives at most WPARAM bytes, always terminated.

#include "ProductTexts.h"
#include "TextConversion.h"
#include "LumvaneModule.h"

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

}  // namespace

TEST_CASE("the text queries give the whole size and copy at most WPARAM bytes, terminated") {
    const UINT codePage = GetACP();
    REQUIRE_MESSAGE(codePage == 932, "expected the ANSI code page 932, got " << codePage);
    LumvaneModule module;

    for (const TextQuery& query : kQueries) {
        CAPTURE(query.what);
        const std::string expected = testing::InCodePage(testing::Wide(query.text), CP_ACP);
        const size_t length = expected.size();
        REQUIRE(length > 5);  // the cut cases below need a text longer than the small buffers
        const LRESULT whole = static_cast<LRESULT>(length + 1);

        struct Case {
            std::string what;
            WPARAM size;
            size_t copied;  // bytes of the text expected in the buffer before the terminator
        };
        const Case cases[] = {
            {"one byte: the terminator only", 1, 0},
            {"five bytes: four and the terminator", 5, 4},
            {"one byte short of the text", length, length - 1},
            {"exact fit", length + 1, length},
            {"large", kBufferSize, length},
            // Too large for an int count; the text still fits and is copied whole.
            {"beyond the int range", 0x80000000u, length},
            {"the largest size", 0xFFFFFFFFu, length},
        };
        for (const Case& c : cases) {
            CAPTURE(c.what);
            std::vector<char> buffer(kBufferSize, kSentinel);
            const LRESULT got =
                module.PlugInProc(nullptr, query.code, c.size, reinterpret_cast<LPARAM>(buffer.data()));
            CHECK_MESSAGE(got == whole, "expected " << whole << ", got " << got);

            const std::string written(buffer.data(), c.copied);
            const std::string wanted = expected.substr(0, c.copied);
            CHECK_MESSAGE(written == wanted,
                          "expected \"" << Printable(wanted) << "\", got \"" << Printable(written) << "\"");
            CHECK_MESSAGE(buffer[c.copied] == '\0', "expected the terminator at "
                                                        << c.copied << ", got 0x" << std::hex
                                                        << (static_cast<unsigned>(buffer[c.copied]) & 0xFF));
            const auto untouched = static_cast<size_t>(std::count(
                buffer.begin() + static_cast<std::ptrdiff_t>(c.copied) + 1, buffer.end(), kSentinel));
            CHECK_MESSAGE(untouched == kBufferSize - c.copied - 1,
                          "expected every byte after the terminator untouched, got "
                              << kBufferSize - c.copied - 1 - untouched << " written");
        }
    }
}

TEST_CASE("the text queries write nothing without a buffer or with a size of 0") {
    LumvaneModule module;
    for (const TextQuery& query : kQueries) {
        CAPTURE(query.what);
        const LRESULT whole =
            static_cast<LRESULT>(testing::InCodePage(testing::Wide(query.text), CP_ACP).size() + 1);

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
