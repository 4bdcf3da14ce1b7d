// The string table as the editor reads it (strings 1 and 2, from the ids the
// exports give it) and the texts the module answers with itself (3 to 5),
// which fit 80-byte buffers in code page 932: the uninstall question is loaded
// into one with LoadStringA; the name and version are converted whole.
#include "ModuleData.h"
#include "ProductTexts.h"

#include <windows.h>

#include <doctest.h>

#include <algorithm>
#include <string>

namespace {

using testing::ModuleData;
using testing::Shown;
using testing::Wide;

constexpr UINT kModuleBufferSize = 80;

struct StoredString {
    UINT id;
    std::u8string_view text;
};

constexpr StoredString kStrings[] = {
    {1, testing::kMenuText},   {2, testing::kStatusMessage}, {3, testing::kUninstallQuestion},
    {4, testing::kPlugInName}, {5, testing::kVersionText},
};

// The text as stored, with its exact length: a zero buffer size makes
// LoadStringW hand out a pointer into the resource instead of copying.
std::wstring StoredText(HMODULE module, UINT id) {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, length) : std::wstring();
}

}  // namespace

TEST_CASE("strings 1 to 5 hold the module's texts exactly") {
    ModuleData module;
    for (const StoredString& string : kStrings) {
        const std::wstring expected = Wide(string.text);
        const std::wstring stored = StoredText(module.Handle(), string.id);
        CHECK_MESSAGE(stored == expected, "string " << string.id << ": expected \"" << Shown(expected)
                                                    << "\" (" << expected.size() << " UTF-16 units), got \""
                                                    << Shown(stored) << "\" (" << stored.size() << ")");
    }
}

TEST_CASE("the other ids of the strings' block are empty") {
    ModuleData module;
    for (UINT id : {0u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u}) {
        const std::wstring stored = StoredText(module.Handle(), id);
        CHECK_MESSAGE(stored.empty(),
                      "string " << id << ": expected no text, got \"" << Shown(stored) << "\"");
    }
}

TEST_CASE("the status message is the menu text twice, around one line feed") {
    ModuleData module;
    const std::wstring menuText = StoredText(module.Handle(), 1);
    const std::wstring statusMessage = StoredText(module.Handle(), 2);
    REQUIRE_MESSAGE(!menuText.empty(), "expected string 1, got none");

    const auto lineFeeds = std::count(statusMessage.begin(), statusMessage.end(), L'\n');
    REQUIRE_MESSAGE(lineFeeds == 1, "expected 1 line feed in string 2, got " << lineFeeds);
    const std::size_t split = statusMessage.find(L'\n');
    const std::wstring first = statusMessage.substr(0, split);
    const std::wstring second = statusMessage.substr(split + 1);
    CHECK_MESSAGE(first == menuText, "before the line feed: expected \"" << Shown(menuText) << "\", got \""
                                                                         << Shown(first) << "\"");
    CHECK_MESSAGE(second == menuText, "after the line feed: expected \"" << Shown(menuText) << "\", got \""
                                                                         << Shown(second) << "\"");
}

TEST_CASE("the texts the module loads itself fit its 80-byte buffers in code page 932") {
    ModuleData module;
    REQUIRE_MESSAGE(GetACP() == 932, "expected the tests' ANSI code page 932, got " << GetACP());

    for (UINT id : {3u, 4u, 5u}) {
        bool lossy = true;
        const std::string japanese = testing::InCodePage(StoredText(module.Handle(), id), 932, &lossy);
        CHECK_MESSAGE(!lossy, "string " << id << ": expected every character in code page 932, got "
                                        << "one without a mapping");
        CHECK_MESSAGE(japanese.size() + 1 <= kModuleBufferSize,
                      "string " << id << ": expected at most " << kModuleBufferSize - 1
                                << " bytes before the terminator, got " << japanese.size());

        // What the module gets: the whole text, terminated, nothing cut.
        char buffer[kModuleBufferSize];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        const int copied = LoadStringA(module.Handle(), id, buffer, kModuleBufferSize);
        const std::string loaded(buffer, copied > 0 ? copied : 0);
        CHECK_MESSAGE(loaded == japanese, "string " << id << " through LoadStringA: expected "
                                                    << japanese.size() << " bytes, got " << copied);
        CHECK_MESSAGE(buffer[loaded.size()] == '\0', "string " << id << ": expected a terminator after "
                                                               << loaded.size() << " bytes, got '"
                                                               << buffer[loaded.size()] << "'");
    }

    // The host loads the status message itself; it would not fit the module's buffer.
    const std::string statusMessage = testing::InCodePage(StoredText(module.Handle(), 2), 932);
    CHECK_MESSAGE(statusMessage.size() > kModuleBufferSize,
                  "string 2: expected more than " << kModuleBufferSize << " bytes in code page 932, got "
                                                  << statusMessage.size());
}
