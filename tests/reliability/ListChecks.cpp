/*
 * Judges a run of the cleaning command by comparing registry snapshots taken before and after it.
 * The length R of each list's readable run in the earlier snapshot is the border for both:
 * File1..FileR are held against the scenario's expectation, and everything else must be identical.
 * Scratch provides the redirected HKEY_CURRENT_USER that is snapshotted and seeds it with
 * bystander values. CheckLists and CheckExit report to doctest and also add to the single Figures
 * object behind Totals(), while PositionsAre makes the position comparison silently, so a caller
 * can ask it between passes and report once at the end.
 */
#include "ListChecks.h"

#include <doctest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

namespace reliability {

namespace {

// Keys beside the lists, with contents a careless pass could mistake for a
// list: a sibling list of the editor and a key of the same name elsewhere.
struct Surrounding {
    const char* key;
    const char* value;
    const char* text;
};
// The last one holds names no ANSI code page has: a narrow copy of it would
// read the same after a careless change.
constexpr Surrounding kSurroundings[] = {
    {"Software\\EmSoft\\EmEditor v3", "Sentinel", "untouched"},
    {"Software\\EmSoft\\EmEditor v3", "Last folder", "C:\\\xED\x95\x9C\xEA\xB5\xAD\\caf\xC3\xA9"},
    {"Software\\EmSoft\\EmEditor v3\\Recent Find List", "File1", "C:\\gone\\nothing.txt"},
    {"Software\\EmSoft\\EmEditor v3\\Recent Find List", "File2", ""},
    {"Software\\Tavrin\\Recent File List", "File1", "C:\\gone\\nothing.txt"},
};

// Snapshot names: "\<key path>\<value name>", and "\<key path>\<key>" for a key.
std::string KeyPrefix(const char* key) {
    // The closing backslash keeps a key whose name merely begins with `key` from matching the
    // prefix.
    return std::string("\\") + key + "\\";
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    return lstrcmpiA(a.c_str(), b) == 0;
}

// The position n when `name` is "File<n>" (any case, plain decimal), else 0.
int PositionOf(const std::string& name) {
    // "File0" and zero-padded names such as "File01" are no positions, so each position has one
    // spelling apart from case.
    if (name.size() < 5 || !EqualsIgnoringCase(name.substr(0, 4), "file") || name[4] == '0') return 0;
    int position = 0;
    for (std::size_t i = 4; i < name.size(); ++i) {
        // The bound is tested before the multiplication: the largest value let through is
        // 100000000, which becomes at most 1000000009 and still fits an int. A longer number
        // returns 0 and so counts as an ordinary value outside the list.
        if (name[i] < '0' || name[i] > '9' || position > 100000000) return 0;
        position = position * 10 + (name[i] - '0');
    }
    return position;
}

// The values at the positions of a list in a snapshot, by position (names
// compare as the registry compares them, without case).
std::map<int, const ZRegistryValue*> Positions(const ValueMap& snapshot, const char* key) {
    // The pointers refer into `snapshot`, so the result must not outlive it.
    std::map<int, const ZRegistryValue*> positions;
    const std::string prefix = KeyPrefix(key);
    // The snapshot is ordered by name, so the entries sharing the prefix stand together and the
    // loop can stop at the first one without it.
    for (auto it = snapshot.lower_bound(prefix); it != snapshot.end() && it->first.starts_with(prefix);
         ++it) {
        const std::string name = it->first.substr(prefix.size());
        // A further backslash means the entry lies below a subkey, not in the list key itself.
        if (name.find('\\') != std::string::npos) continue;
        if (const int position = PositionOf(name)) positions[position] = &it->second;
    }
    return positions;
}

// The texts of the readable run: up to the first position missing or empty.
std::vector<std::string> RunOf(const std::map<int, const ZRegistryValue*>& positions) {
    std::vector<std::string> run;
    for (int position = 1;; ++position) {
        // With File1, File2 and File4 present the run is two texts long. File4 is never reached,
        // even though Positions found it.
        const auto found = positions.find(position);
        if (found == positions.end() || HoldsNoData(*found->second)) return run;
        run.push_back(TextOf(*found->second));
    }
}

int ListLength(const ValueMap& snapshot, const char* key) {
    return static_cast<int>(RunOf(Positions(snapshot, key)).size());
}

// Whether a snapshot entry is one of the positions File1..File<length> of `key`.
bool IsListPosition(const std::string& entry, const char* key, int length) {
    const std::string prefix = KeyPrefix(key);
    if (!entry.starts_with(prefix)) return false;
    const std::string name = entry.substr(prefix.size());
    if (name.find('\\') != std::string::npos) return false;
    const int position = PositionOf(name);
    // With a length of 0 nothing qualifies, so every value in that key is then treated as lying
    // outside the list.
    return position >= 1 && position <= length;
}

// The positions File1..File<length> of a list, under their canonical names.
ValueMap ListPart(const ValueMap& snapshot, const char* key, int length) {
    ValueMap part;
    for (const auto& [entry, value] : snapshot) {
        if (IsListPosition(entry, key, length)) {
            // Renaming "FILE2" to "File2" lets the part be compared directly with a map made by
            // Numbered, whatever case the stored name has.
            part["File" + std::to_string(PositionOf(entry.substr(KeyPrefix(key).size())))] = value;
        }
    }
    return part;
}

// Values in a list key beyond its readable run stay in this part. If File1..File3 are readable and
// File5 follows a gap, File5 must come through a pass untouched.
ValueMap OutsidePart(const ValueMap& snapshot, int fileLength, int folderLength) {
    ValueMap outside;
    for (const auto& entry : snapshot) {
        if (!IsListPosition(entry.first, kFileListKey, fileLength) &&
            !IsListPosition(entry.first, kFolderListKey, folderLength)) {
            outside.insert(entry);
        }
    }
    return outside;
}

// Text values as their text (all of it, zeros shown), other types as their bytes.
std::string DescribeValue(const ZRegistryValue& value) {
    std::string shown = value.data;
    if (IsStringType(value.type)) {
        // The division drops an odd last byte, which is reported separately below: 7 bytes give 3
        // characters and "+1 byte".
        std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
        shown = ToUtf8(text);
        if (value.data.size() % sizeof(wchar_t)) shown += " +1 byte";
    }
    return "type " + std::to_string(value.type) + " \"" + Printable(shown) + "\"";
}

std::string DescribeValues(const ValueMap& values) {
    if (values.empty()) return "(nothing)";
    std::ostringstream out;
    int shown = 0;
    for (const auto& [name, value] : values) {
        if (++shown > 24) {
            out << "\n    ... " << values.size() - 24 << " more";
            break;
        }
        out << "\n    " << name << " " << DescribeValue(value);
    }
    return out.str();
}

// The entries in which two snapshot parts differ, described one per line.
std::vector<std::string> Differences(const ValueMap& expected, const ValueMap& actual) {
    std::vector<std::string> differences;
    // The union of both name sets also catches entries present on one side only, each once and in
    // sorted order.
    std::set<std::string> names;
    for (const auto& entry : expected) names.insert(entry.first);
    for (const auto& entry : actual) names.insert(entry.first);
    for (const std::string& name : names) {
        const auto want = expected.find(name);
        const auto got = actual.find(name);
        if (want != expected.end() && got != actual.end() && want->second == got->second) continue;
        differences.push_back(
            name + ": expected " +
            (want == expected.end() ? std::string("nothing") : DescribeValue(want->second)) + ", got " +
            (got == actual.end() ? std::string("nothing") : DescribeValue(got->second)));
    }
    return differences;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < 24; ++i) text += "\n    " + lines[i];
    if (lines.size() > 24) text += "\n    ... " + std::to_string(lines.size() - 24) + " more";
    return text;
}

void CheckList(const ValueMap& after, const char* key, int length, const ListExpectation& expected,
               const std::string& context) {
    // The whole run is searched, not just File1..File<length>, and neither order nor repeats
    // matter here. A survivor standing behind a gap counts as lost, because the run ends before
    // it.
    const std::vector<std::string> run = ReadableRun(after, key);
    const std::set<std::string> standing(run.begin(), run.end());
    std::vector<std::string> lost;
    for (const std::string& survivor : expected.survivors) {
        if (!standing.contains(survivor)) lost.push_back("\"" + Printable(survivor) + "\"");
    }
    // Counted before the check, so the closing figures include the loss whether or not the message
    // is read. CHECK lets the function go on to the positions.
    Totals().survivorsLost += static_cast<int>(lost.size());
    CHECK_MESSAGE(lost.empty(),
                  context << ", " << std::string(key) << ": expected every survivor still in the list, got "
                          << lost.size() << " missing:" << Joined(lost)
                          << "\n  list afterwards:" << DescribeValues(ListPart(after, key, length)));

    if (expected.positions) {
        const ValueMap actual = ListPart(after, key, length);
        // Leftovers fail too: when 8 positions shrink to 5 survivors, File6..File8 must be absent
        // from `actual`.
        CHECK_MESSAGE(actual == *expected.positions,
                      context << ", " << std::string(key) << ": expected File1..File" << length << " to be"
                              << DescribeValues(*expected.positions) << "\n  got" << DescribeValues(actual));
    }
}

}  // namespace

Figures& Totals() {
    // Created on the first call and kept until the program ends, so the counts add up across test
    // cases.
    static Figures figures;
    return figures;
}

ValueMap Numbered(const std::vector<std::string>& texts) {
    ValueMap values;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        values["File" + std::to_string(i + 1)] = TextValue(texts[i]);
    }
    return values;
}

ListExpectation NetEffect(const std::vector<std::string>& survivors) {
    // With no survivors, Numbered gives an empty map rather than nullopt, so the positions are
    // still compared and all of them must be gone.
    return {survivors, Numbered(survivors), false};
}

ListExpectation Keeping(const std::vector<std::string>& survivors) {
    // Without positions, CheckList tests only the survivors and PositionsAre accepts the list as
    // it is.
    return {survivors, std::nullopt, false};
}

Scratch::Scratch() {
    // The member _currentUser is constructed before this body runs, so these keys are created
    // under the scratch key and not in the user's real registry.
    for (const Surrounding& s : kSurroundings) {
        zvk::ZRegistry key = testing::CreateKey(HKEY_CURRENT_USER, s.key);
        REQUIRE(key.WriteValue(FromUtf8(s.value).c_str(), TextValue(s.text)) == ERROR_SUCCESS);
    }
}

void Scratch::SetList(const char* key, const ListValues& values) const {
    if (!values) {
        testing::RemoveKey(HKEY_CURRENT_USER, key);
        return;
    }
    testing::WriteStoredValues(HKEY_CURRENT_USER, key, *values);
}

ValueMap Scratch::Snapshot() const {
    return testing::ReadStoredTree(HKEY_CURRENT_USER, "");
}

std::vector<std::string> ReadableRun(const ValueMap& snapshot, const char* key) {
    return RunOf(Positions(snapshot, key));
}

ValueMap WithList(const ValueMap& snapshot, const char* key, const std::vector<std::string>& texts) {
    const std::string prefix = KeyPrefix(key);
    ValueMap changed = snapshot;
    // Unlike the readable run, this removes every numbered position, also those behind a gap.
    // Other values and subkeys stay, so CheckLists can still hold them to account.
    std::erase_if(changed, [&](const auto& entry) {
        return entry.first.starts_with(prefix) &&
               entry.first.find('\\', prefix.size()) == std::string::npos &&
               PositionOf(entry.first.substr(prefix.size())) != 0;
    });
    for (const auto& [name, value] : Numbered(texts)) changed[prefix + name] = value;
    return changed;
}

void CheckExit(const ChildOutcome& outcome, unsigned expected, const std::string& context) {
    // A host that returned when it should have been killed, or the reverse, fails the check below
    // but is not counted as a crash. A timeout is counted, whatever the exit code.
    const bool planned = !outcome.timedOut && (outcome.exitCode == kReturned || outcome.exitCode == kKilled);
    if (!planned) ++Totals().hostCrashes;
    CHECK_MESSAGE(
        (!outcome.timedOut && outcome.exitCode == expected),
        context << ": expected the host to end with exit code " << expected << ", got " << Describe(outcome));
}

bool PositionsAre(const ValueMap& before, const ValueMap& after, const ListExpectation& files,
                  const ListExpectation& folders) {
    for (const auto& [key, expectation] :
         {std::pair{kFileListKey, &files}, std::pair{kFolderListKey, &folders}}) {
        // The length comes from `before`, as in CheckLists, so both give the same verdict on
        // positions. Survivors and outside changes are not looked at here.
        if (expectation->positions &&
            ListPart(after, key, ListLength(before, key)) != *expectation->positions)
            return false;
    }
    return true;
}

void CheckLists(const ValueMap& before, const ValueMap& after, const ListExpectation& files,
                const ListExpectation& folders, const std::string& context) {
    // Both lengths must come from `before`. If a pass cuts 8 entries to 5, a length of 5 taken
    // afterwards would make the deletion of File6..File8 look like a change outside the list.
    const int fileLength = ListLength(before, kFileListKey);
    const int folderLength = ListLength(before, kFolderListKey);

    ValueMap expectedOutside = OutsidePart(before, fileLength, folderLength);
    for (const auto& [key, expectation] :
         {std::pair{kFileListKey, &files}, std::pair{kFolderListKey, &folders}}) {
        if (!expectation->keyGone) continue;
        const std::string prefix = KeyPrefix(key);
        // The scenario removes the whole key, so its other values and subkeys are expected to
        // vanish too. Any such entry still there afterwards is then reported as unexpected.
        std::erase_if(expectedOutside, [&](const auto& entry) { return entry.first.starts_with(prefix); });
    }
    const std::vector<std::string> outside =
        Differences(expectedOutside, OutsidePart(after, fileLength, folderLength));
    // Each entry added, removed or altered counts as one change.
    Totals().changesOutside += static_cast<int>(outside.size());
    CHECK_MESSAGE(outside.empty(), context << ": expected nothing outside File1..File" << fileLength
                                           << " of the file list and File1..File" << folderLength
                                           << " of the folder list to change, got" << Joined(outside));

    CheckList(after, kFileListKey, fileLength, files, context);
    CheckList(after, kFolderListKey, folderLength, folders, context);
}

std::string Printable(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The limit applies to the text built so far and is tested before each byte, so an escape
        // added at 119 characters can bring it to 123. The size shown is that of the input.
        if (text.size() >= 120) return text + "... (" + std::to_string(bytes.size()) + " bytes)";
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // give wrong indexes into kHex.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) {
            text += "\\0";
        } else if (c < 0x20 || c >= 0x80) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            // The byte 0xE9 is split into 14 and 9 and shown as \xE9. Backslashes in the input are
            // not doubled, which keeps paths readable but means the text cannot be turned back
            // into bytes reliably.
            text += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

}  // namespace reliability
