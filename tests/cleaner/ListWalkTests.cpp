#include "ListWalk.h"

#include <doctest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

using zvk::ZReadResult;
using zvk::ZRegistryValue;

namespace {

/// What reading one position gives, as a reader hands it to the walk.
struct Stored {
    ZReadResult result = ZReadResult::Read;
    ZRegistryValue value;
};

Stored Text(const std::wstring& text, DWORD type = REG_SZ) {
    const auto* bytes = reinterpret_cast<const char*>(text.c_str());
    return {ZReadResult::Read, {type, std::string(bytes, (text.size() + 1) * sizeof(wchar_t))}};
}
Stored Raw(DWORD type, const std::string& bytes) {
    return {ZReadResult::Read, {type, bytes}};
}
const Stored kFailed{ZReadResult::Failed, {}};

/// The walk over `list` (position to what reading it gives; a position not
/// there reads as Absent): what it took, where it ended, how far it read.
struct Walked {
    std::vector<int> positions;
    std::vector<std::wstring> texts;
    ListEnd end = ListEnd::Found;
    int lastRead = 0;
};

Walked Walk(const std::map<int, Stored>& list) {
    Walked walked;
    const Stored absent{ZReadResult::Absent, {}};
    const auto readAt = [&](int position) {
        walked.lastRead = position;
        const auto found = list.find(position);
        const Stored& stored = found == list.end() ? absent : found->second;
        return PositionRead{stored.result, &stored.value};
    };
    walked.end = WalkList(readAt, [&](int position, RecentEntry&& entry, const ZRegistryValue&) {
        walked.positions.push_back(position);
        walked.texts.push_back(std::move(entry.path));
    });
    return walked;
}

std::string Shown(const std::vector<std::wstring>& texts) {
    std::string shown;
    for (const std::wstring& text : texts) {
        shown += " \"";
        for (wchar_t c : text) shown += c < 0x80 ? static_cast<char>(c) : '?';
        shown += '"';
    }
    return shown;
}

}  // namespace

TEST_CASE("a list is walked up to its end, and a read that fails is not its end") {
    struct Case {
        const char* name;
        std::map<int, Stored> list;
        std::vector<std::wstring> texts;  // taken, in order, from File1 on
        ListEnd end;
    };
    const Case cases[] = {
        {"no values", {}, {}, ListEnd::Found},
        {"entries up to a gap; those after it are not the list's",
         {{1, Text(L"C:\\a")}, {2, Text(L"C:\\b")}, {4, Text(L"C:\\d")}},
         {L"C:\\a", L"C:\\b"},
         ListEnd::Found},
        {"the first entry missing: an empty list",
         {{2, Text(L"C:\\b")}, {3, Text(L"C:\\c")}},
         {},
         ListEnd::Found},
        {"a read that fails mid-list: the end unknown",
         {{1, Text(L"C:\\a")}, {2, kFailed}, {3, Text(L"C:\\c")}},
         {L"C:\\a"},
         ListEnd::Unreadable},
        {"the first read fails", {{1, kFailed}, {2, Text(L"C:\\b")}}, {}, ListEnd::Unreadable},
        {"a failure past the end is never read",
         {{1, Text(L"C:\\a")}, {3, kFailed}},
         {L"C:\\a"},
         ListEnd::Found},
        {"a string value of no bytes ends the list",
         {{1, Text(L"C:\\a")}, {2, Raw(REG_SZ, "")}, {3, Text(L"C:\\c")}},
         {L"C:\\a"},
         ListEnd::Found},
        {"a string value too short for one character ends the list",
         {{1, Raw(REG_SZ, std::string(1, 'x'))}, {2, Text(L"C:\\b")}},
         {},
         ListEnd::Found},
        {"an empty text is an entry; the list goes on",
         {{1, Text(L"")}, {2, Text(L"C:\\b")}},
         {L"", L"C:\\b"},
         ListEnd::Found},
        {"other string types: their text up to the first zero",
         {{1, Text(L"C:\\a", REG_EXPAND_SZ)},
          {2, Raw(REG_MULTI_SZ, Text(L"C:\\b").value.data + Text(L"").value.data)}},
         {L"C:\\a", L"C:\\b"},
         ListEnd::Found},
        {"non-string values: their bytes as narrow text; none at all ends the list",
         {{1, Raw(REG_BINARY, "C:\\a")},
          {2, Raw(REG_DWORD, std::string("\0\0\0\0", 4))},
          {3, Raw(REG_BINARY, "")},
          {4, Text(L"C:\\d")}},
         {L"C:\\a", L""},
         ListEnd::Found},
    };
    for (const Case& c : cases) {
        const std::string caseName = c.name;
        CAPTURE(caseName);
        const Walked walked = Walk(c.list);
        CHECK_MESSAGE(walked.texts == c.texts, "took" << Shown(walked.texts));
        CHECK(walked.end == c.end);
        // Each entry is handed over with its own position, and nothing past the end is read.
        std::vector<int> positions;
        for (std::size_t i = 0; i < walked.texts.size(); ++i) positions.push_back(static_cast<int>(i) + 1);
        CHECK(walked.positions == positions);
        CHECK(walked.lastRead == static_cast<int>(c.texts.size()) + 1);
    }
}

TEST_CASE("a long list is walked whole, up to the first position past it") {
    std::map<int, Stored> list;
    constexpr int kLength = 20000;
    for (int position = 1; position <= kLength; ++position)
        list[position] = Text(L"C:\\" + std::to_wstring(position));
    list[kLength + 2] = Text(L"C:\\after the gap");
    const Walked walked = Walk(list);
    REQUIRE(walked.texts.size() == kLength);
    CHECK(walked.texts.back() == L"C:\\20000");
    CHECK(walked.positions.back() == kLength);
    CHECK(walked.lastRead == kLength + 1);
    CHECK(walked.end == ListEnd::Found);
}
