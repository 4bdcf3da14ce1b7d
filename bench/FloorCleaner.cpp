#include "FloorCleaner.h"

#include "RecentListCleaner.h"

#include <windows.h>

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace bench {

namespace {

struct ValueName {
    explicit ValueName(int position) { std::snprintf(text, sizeof text, "File%d", position); }
    char text[16];
};

bool MeansNotThere(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_PATHNAME || error == ERROR_INVALID_DRIVE;
}

// The generated lists name local paths only, so the floor needs none of the
// command's memory of unreachable shares.
bool Survives(const std::string& path, bool foldersOnly) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return !MeansNotThere(GetLastError());
    return !foldersOnly || (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct Survivor {
    std::string path;
    bool inPlace;  // already stored at its new position as REG_SZ text
};

void FloorCleanList(HKEY key, bool foldersOnly) {
    // A deque never moves its elements, so `seen` can hold views of them.
    std::deque<Survivor> survivors;
    std::unordered_set<std::string_view> seen;
    std::vector<char> buffer(MAX_PATH * 2);

    int entriesRead = 0;
    for (int position = 1;; ++position) {
        const ValueName name(position);
        DWORD type = REG_NONE;
        DWORD byteCount = static_cast<DWORD>(buffer.size() - 1);
        LSTATUS status = RegQueryValueExA(key, name.text, nullptr, &type,
                                          reinterpret_cast<BYTE*>(buffer.data()), &byteCount);
        if (status == ERROR_MORE_DATA) {  // only a value longer than any path costs a second query
            buffer.resize(std::size_t{byteCount} + 1);
            status = RegQueryValueExA(key, name.text, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                                      &byteCount);
        }
        if (status != ERROR_SUCCESS || byteCount == 0) break;
        buffer[byteCount] = '\0';
        entriesRead = position;

        std::string path(buffer.data());
        if (seen.contains(path) || !Survives(path, foldersOnly)) continue;
        const bool storedAsText = type == REG_SZ && byteCount == path.size() + 1;
        const bool atNewPosition = static_cast<std::size_t>(position) == survivors.size() + 1;
        survivors.push_back({std::move(path), storedAsText && atNewPosition});
        seen.insert(survivors.back().path);
    }

    int position = 1;
    for (const Survivor& survivor : survivors) {
        if (!survivor.inPlace &&
            RegSetValueExA(key, ValueName(position).text, 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(survivor.path.c_str()),
                           static_cast<DWORD>(survivor.path.size() + 1)) != ERROR_SUCCESS) {
            return;
        }
        ++position;
    }
    for (int stale = entriesRead; stale > static_cast<int>(survivors.size()); --stale) {
        RegDeleteValueA(key, ValueName(stale).text);
    }
}

class OpenedKey {
public:
    explicit OpenedKey(const char* keyPath) {
        if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS, &_key) != ERROR_SUCCESS)
            _key = nullptr;
    }
    ~OpenedKey() {
        if (_key) RegCloseKey(_key);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    HKEY Handle() const noexcept { return _key; }

private:
    HKEY _key = nullptr;
};

void FloorCleanList(const char* keyPath, bool foldersOnly) {
    const OpenedKey key(keyPath);
    if (key.Handle()) FloorCleanList(key.Handle(), foldersOnly);
}

}  // namespace

void FloorCleanLists() {
    FloorCleanList(kRecentFileListKey, false);
    FloorCleanList(kRecentFolderListKey, true);
}

}  // namespace bench
