#include "RecentListsFixture.h"

#include "RecentLists.h"
#include "RegistryWriter.h"
#include "TextConversion.h"

#include <windows.h>

#include <doctest.h>

#include <algorithm>

namespace hosttest {

SavedRecentLists::SavedRecentLists() : _saved(ReadLists(CurrentUser())) {
    WriteLists(CurrentUser(), ListsSnapshot{}, KeyLifetime::Persistent);
}

SavedRecentLists::~SavedRecentLists() {
    try {
        WriteLists(CurrentUser(), _saved, KeyLifetime::Persistent);
    } catch (const std::exception& error) {
        FAIL_CHECK("putting the prefix's recent lists back: " << error.what());
    }
}

zvk::ZNamedValue Text(const std::wstring& name, const std::wstring& text) {
    return zvk::ZNamedValue{{REG_SZ, std::string(reinterpret_cast<const char*>(text.c_str()),
                                                 (text.size() + 1) * sizeof(wchar_t))},
                            name};
}

zvk::ZNamedValue Dword(const std::wstring& name, DWORD number) {
    return zvk::ZNamedValue{{REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number)},
                            name};
}

zvk::ZNamedValue Raw(const std::wstring& name, DWORD type, const std::string& bytes) {
    return zvk::ZNamedValue{{type, bytes}, name};
}

void SetList(const wchar_t* path, const std::vector<zvk::ZNamedValue>& values) {
    KeySnapshot key;
    key.present = true;
    key.values = values;
    WriteKey(CurrentUser(), path, key, KeyLifetime::Persistent);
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
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // Records of what a command left lie beside the backups; they are not backups.
        if (!std::string(found.cFileName).ends_with(".after.reg"))
            names.push_back(folder + "\\" + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace hosttest
