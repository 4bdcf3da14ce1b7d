/*
 * Supplies the cleaner tests with real files and folders to name in a list, and moves whole lists
 * between the registry and maps keyed by value name. A test builds a map with Numbered, stores it,
 * runs a pass and compares what it reads back; Describe turns a map into text when the comparison
 * fails.
 */
#include "CleanerFixture.h"

#include "RecentListCleaner.h"

#include <doctest.h>

#include <chrono>
#include <sstream>

namespace testing {

void CleanJudgingEverything() {
    CleanRecentLists(std::chrono::seconds(20));
}

ListFixture::ListFixture() {
    for (const char* file : {"a.txt", "b.txt", "c.txt", kJapaneseName}) _folder.MakeFile(file);
    for (const char* folder : {"d1", "d2"}) _folder.MakeFolder(folder);
}

void ListFixture::SetList(const char* keyPath, const std::optional<ValueMap>& values) const {
    if (!values) {
        RemoveKey(HKEY_CURRENT_USER, keyPath);
        return;
    }
    WriteValues(HKEY_CURRENT_USER, keyPath, *values);
}

// A missing key and a key without values stay distinct: nullopt for the first, an empty map for
// the second.
std::optional<ValueMap> ListFixture::GetList(const char* keyPath) const {
    if (!KeyExists(HKEY_CURRENT_USER, keyPath)) return std::nullopt;
    return ReadValues(HKEY_CURRENT_USER, keyPath);
}

void ListFixture::SetWideList(const char* keyPath, const ValueMap& values) const {
    WriteStoredValues(HKEY_CURRENT_USER, keyPath, values);
}

std::optional<ValueMap> ListFixture::GetWideList(const char* keyPath) const {
    if (!KeyExists(HKEY_CURRENT_USER, keyPath)) return std::nullopt;
    return ReadStoredValues(HKEY_CURRENT_USER, keyPath);
}

std::vector<std::string> ListFixture::ReadableEntries(const char* keyPath) const {
    const ValueMap values = ReadValues(HKEY_CURRENT_USER, keyPath);
    std::vector<std::string> entries;
    // Stops at the first gap, so File1, File2 and File4 give two entries. A value with no bytes at
    // all also ends the list.
    for (int position = 1;; ++position) {
        const auto found = values.find("File" + std::to_string(position));
        if (found == values.end() || found->second.data.empty()) break;
        entries.push_back(found->second.data.substr(0, found->second.data.find('\0')));
    }
    return entries;
}

std::string Describe(const std::optional<ValueMap>& values) {
    if (!values) return "(no key)\n";
    std::ostringstream out;
    if (values->empty()) out << "(no values)\n";
    for (const auto& [name, value] : *values) {
        std::string printable;
        // Shows each NUL as \0, so values that differ only in their terminators look different in
        // the message.
        for (char c : value.data) printable += c == '\0' ? std::string("\\0") : std::string(1, c);
        out << "  " << name << " type " << value.type << " = \"" << printable << "\"\n";
    }
    return out.str();
}

ValueMap Numbered(const std::vector<zvk::ZRegistryValue>& entries) {
    ValueMap values;
    for (std::size_t i = 0; i < entries.size(); ++i) values["File" + std::to_string(i + 1)] = entries[i];
    return values;
}

}  // namespace testing
