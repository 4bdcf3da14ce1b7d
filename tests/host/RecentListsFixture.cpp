/*
 * Puts known lists into the current user's real registry keys, and builds the values, snapshots
 * and files that tests compare with them. A SavedRecentLists has to exist before a test sets any
 * list, since its constructor takes the copy that its destructor writes back. Values from Text,
 * Dword and Raw go through Lists into a snapshot, which SetLists writes and ReadRealLists reads
 * again.
 */
#include "RecentListsFixture.h"

#include "RecentListKeys.h"
#include "lists/RegistryWriter.h"
#include "text/TextConversion.h"

#include <windows.h>

#include <doctest.h>

#include <algorithm>

namespace hosttest {

// The copy is taken in the initializer, before the body empties the keys; if reading throws,
// nothing has been written.
SavedRecentLists::SavedRecentLists() : _saved(ReadLists(CurrentUser())) {
    WriteLists(CurrentUser(), ListsSnapshot{}, KeyLifetime::Persistent);
}

SavedRecentLists::~SavedRecentLists() {
    try {
        WriteLists(CurrentUser(), _saved, KeyLifetime::Persistent);
    } catch (const std::exception& error) {
        // An exception leaving a destructor would end the program, so the failure is recorded with
        // FAIL_CHECK, which does not throw.
        FAIL_CHECK("putting the prefix's recent lists back: " << error.what());
    }
}

zvk::ZNamedValue Text(const std::wstring& name, const std::wstring& text) {
    // The size counts the terminator: "ab" is stored as 6 bytes.
    return zvk::ZNamedValue{{REG_SZ, std::string(reinterpret_cast<const char*>(text.c_str()),
                                                 (text.size() + 1) * sizeof(wchar_t))},
                            name};
}

zvk::ZNamedValue Dword(const std::wstring& name, DWORD number) {
    return zvk::ZNamedValue{{REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number)},
                            name};
}

zvk::ZNamedValue Raw(const std::wstring& name, DWORD type, const std::string& bytes) {
    // The bytes go in as given, with no terminator added, so a test can build malformed values.
    return zvk::ZNamedValue{{type, bytes}, name};
}

void SetList(const wchar_t* path, const std::vector<zvk::ZNamedValue>& values) {
    KeySnapshot key;
    key.present = true;
    key.values = values;
    WriteKey(CurrentUser(), path, key, KeyLifetime::Persistent);
}

ListsSnapshot Lists(std::vector<zvk::ZNamedValue> files, std::vector<zvk::ZNamedValue> folders) {
    // A list without values is still a present key, which is not the same as a missing one.
    ListsSnapshot lists{KeySnapshot{true, std::move(files)}, KeySnapshot{true, std::move(folders)}};
    // Sorted so that comparing snapshots does not depend on the order a test names its values in.
    SortValues(lists.files);
    SortValues(lists.folders);
    return lists;
}

void SetLists(const ListsSnapshot& lists) {
    WriteLists(CurrentUser(), ListsSnapshot{}, KeyLifetime::Persistent);
    WriteLists(CurrentUser(), lists, KeyLifetime::Persistent);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE_MESSAGE(file != INVALID_HANDLE_VALUE, "creating " << path << ": error " << GetLastError());
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Closed before the check, as a failing REQUIRE throws and would leave the file open.
    CloseHandle(file);
    REQUIRE(written == bytes.size());
}

ListsSnapshot ReadRealLists() {
    return ReadLists(CurrentUser());
}

std::string Ansi(const char* utf8) {
    return WideToAnsi(Utf8ToWide(utf8));
}
std::wstring Wide(const char* utf8) {
    return Utf8ToWide(utf8);
}
std::string Utf8(const std::wstring& wide) {
    return WideToUtf8(wide);
}
std::string AnsiAsUtf8(const std::string& ansi) {
    return AnsiToUtf8(ansi);
}

std::vector<std::string> BackupFiles(const std::string& folder, const std::string& kind) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "\\" + kind + "-*.reg").c_str(), &found);
    // A missing folder and one without a match both give an empty result.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // Records of what a command left lie beside the backups; they are not backups.
        if (!std::string(found.cFileName).ends_with(".after.reg"))
            names.push_back(folder + "\\" + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The search promises no order; with the time in the names, sorting puts the oldest first.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace hosttest
