#pragma once

#include "lists/RegistrySnapshot.h"

#include <string>
#include <vector>

namespace hosttest {

/// The tool works on the real HKEY_CURRENT_USER of its own process, so these
/// tests use the real list keys of the test prefix: both are saved, removed
/// for the test, and put back value for value afterwards. Tests using it hold
/// the CTest resource lock "recent_lists".
class SavedRecentLists {
public:
    SavedRecentLists();
    ~SavedRecentLists();
    SavedRecentLists(const SavedRecentLists&) = delete;
    SavedRecentLists& operator=(const SavedRecentLists&) = delete;

private:
    ListsSnapshot _saved;
};

/// A REG_SZ value as the editor stores it (UTF-16, terminated).
zvk::ZNamedValue Text(const std::wstring& name, const std::wstring& text);
zvk::ZNamedValue Dword(const std::wstring& name, DWORD number);
zvk::ZNamedValue Raw(const std::wstring& name, DWORD type, const std::string& bytes);

/// Both lists present, holding `files` and `folders` (in any order).
ListsSnapshot Lists(std::vector<zvk::ZNamedValue> files, std::vector<zvk::ZNamedValue> folders);
/// Both real lists as given, names spelled so: the keys are made afresh, as
/// the registry keeps a value's first spelling.
void SetLists(const ListsSnapshot& lists);
/// A file holding exactly `bytes`.
void WriteBytes(const std::string& path, const std::string& bytes);

/// Makes the list key at `path` (below the real HKCU) hold exactly `values`.
void SetList(const wchar_t* path, const std::vector<zvk::ZNamedValue>& values);
/// Both list keys as they stand now, exactly.
ListsSnapshot ReadRealLists();

/// UTF-8 text (as in this source) in the ANSI code page and in UTF-16.
std::string Ansi(const char* utf8);
std::wstring Wide(const char* utf8);
std::string Utf8(const std::wstring& wide);
std::string AnsiAsUtf8(const std::string& ansi);

/// The backups of one kind ("recent-lists", "before-restore") in `folder`, without their records.
std::vector<std::string> BackupFiles(const std::string& folder, const std::string& kind);

}  // namespace hosttest
