#include "FloorCleaner.h"

#include "PathProbe.h"
#include "RecentListKeys.h"
#include "ZRegistry.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace bench {

namespace {

struct ValueName {
    explicit ValueName(int position) { std::swprintf(text, std::size(text), L"File%d", position); }
    wchar_t text[16];
};

// The generated lists name local drive paths only, so the floor needs none of
// the command's memory of unreachable shares: only whether a drive's root is
// there, asked once per pass.
class DriveRoots {
public:
    bool Exists(wchar_t letter) {
        const int index = (letter | 0x20) - L'a';
        if (index < 0 || index >= 26) return true;
        if (_known[index] == Unknown) {
            const wchar_t root[] = {letter, L':', L'\\', L'\0'};
            _known[index] = GetFileAttributesW(root) != INVALID_FILE_ATTRIBUTES ? There : Gone;
        }
        return _known[index] == There;
    }

private:
    enum State : char { Unknown, There, Gone };
    State _known[26] = {};
};

// The generated lists name local disks only; asking each drive's type once
// per run is all the floor needs of telling local disks from slow places.
class DriveTypes {
public:
    void Ask(wchar_t letter) {
        const int index = (letter | 0x20) - L'a';
        if (index < 0 || index >= 26 || _asked[index]) return;
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        GetDriveTypeW(root);
        _asked[index] = true;
    }

private:
    bool _asked[26] = {};
};

bool Survives(const std::wstring& path, bool foldersOnly, DriveRoots& roots, DriveTypes& types) {
    if (path.empty()) return false;
    types.Ask(path[0]);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return ClassifyAttributeError(GetLastError()) != AttributeError::NotThere || !roots.Exists(path[0]);
    }
    return !foldersOnly || (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct Survivor {
    std::wstring path;
    bool inPlace;  // already stored at its new position as REG_SZ text
};

// `changed` is set once anyone changes a value of the key after it was armed.
void FloorCleanList(HKEY key, HANDLE changed, bool foldersOnly, DriveTypes& types) {
    // A deque never moves its elements, so `seen` can hold views of them.
    std::deque<Survivor> survivors;
    std::unordered_set<std::wstring_view> seen;
    DriveRoots roots;
    std::vector<BYTE> buffer((MAX_PATH + 1) * sizeof(wchar_t));

    int entriesRead = 0;
    for (int position = 1;; ++position) {
        const ValueName name(position);
        DWORD type = REG_NONE;
        DWORD byteCount = static_cast<DWORD>(buffer.size());
        LSTATUS status = RegQueryValueExW(key, name.text, nullptr, &type, buffer.data(), &byteCount);
        if (status == ERROR_MORE_DATA) {  // only a value longer than any path costs a second query
            buffer.resize(byteCount);
            status = RegQueryValueExW(key, name.text, nullptr, &type, buffer.data(), &byteCount);
        }
        if (status == ERROR_FILE_NOT_FOUND || (status == ERROR_SUCCESS && byteCount < sizeof(wchar_t))) break;
        if (status != ERROR_SUCCESS) return;
        entriesRead = position;

        std::wstring path(byteCount / sizeof(wchar_t), L'\0');
        std::memcpy(path.data(), buffer.data(), path.size() * sizeof(wchar_t));
        path.resize(std::wcslen(path.c_str()));
        if (seen.contains(path) || !Survives(path, foldersOnly, roots, types)) continue;
        const bool storedAsText = type == REG_SZ && byteCount == (path.size() + 1) * sizeof(wchar_t);
        const bool atNewPosition = static_cast<std::size_t>(position) == survivors.size() + 1;
        survivors.push_back({std::move(path), storedAsText && atNewPosition});
        seen.insert(survivors.back().path);
    }

    // Another program wrote the list meanwhile: leave it as that program made it.
    if (WaitForSingleObject(changed, 0) != WAIT_TIMEOUT) return;
    int position = 1;
    for (const Survivor& survivor : survivors) {
        if (!survivor.inPlace && RegSetValueExW(key, ValueName(position).text, 0, REG_SZ,
                                                reinterpret_cast<const BYTE*>(survivor.path.c_str()),
                                                static_cast<DWORD>((survivor.path.size() + 1) *
                                                                   sizeof(wchar_t))) != ERROR_SUCCESS) {
            return;
        }
        ++position;
    }
    for (int stale = entriesRead; stale > static_cast<int>(survivors.size()); --stale) {
        if (RegDeleteValueW(key, ValueName(stale).text) != ERROR_SUCCESS) return;
    }
}

struct EventCloser {
    void operator()(HANDLE event) const noexcept { CloseHandle(event); }
};

void FloorCleanList(const wchar_t* keyPath, bool foldersOnly, DriveTypes& types) {
    // The same access the command asks for, and the same one notification per
    // list before it is read: no cleaner may write over another program's change.
    zvk::ZRegistry key;
    if (zvk::ZRegistry::OpenSubKey(HKEY_CURRENT_USER, keyPath, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_NOTIFY,
                                   key) != ERROR_SUCCESS)
        return;
    const std::unique_ptr<void, EventCloser> changed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!changed || key.NotifyValueChange(changed.get()) != ERROR_SUCCESS) return;
    FloorCleanList(key.Handle(), changed.get(), foldersOnly, types);
}

}  // namespace

void FloorCleanLists() {
    DriveTypes types;
    FloorCleanList(kRecentFileListKeyW, false, types);
    FloorCleanList(kRecentFolderListKeyW, true, types);
}

}  // namespace bench
