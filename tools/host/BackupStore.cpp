#include "BackupStore.h"

#include "HostError.h"
#include "PathText.h"
#include "RegFile.h"
#include "ShownText.h"
#include "SystemErrorText.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <algorithm>
#include <tuple>
#include <vector>

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) noexcept : _handle(handle) {}
    ~FileHandle() {
        if (_handle != INVALID_HANDLE_VALUE) CloseHandle(_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const noexcept { return _handle; }
    bool Close() noexcept {
        const bool closed = CloseHandle(_handle) != FALSE;
        _handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE _handle;
};

std::string TimeStamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return text;
}

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

/// The (time, serial) a backup's file name carries, or nothing for a name of another form.
std::optional<std::tuple<std::string, unsigned long>> NameOrder(const std::string& kind,
                                                                const std::wstring& wideName) {
    // Every name of ours is plain ASCII; any other name is not one.
    for (wchar_t c : wideName) {
        if (c > 0x7F) return std::nullopt;
    }
    const std::string name(wideName.begin(), wideName.end());
    const std::string prefix = kind + "-";
    constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
    if (name.size() < prefix.size() + kStampLength + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".reg") != 0) {
        return std::nullopt;
    }
    const std::string stamp = name.substr(prefix.size(), kStampLength);
    if (!AllDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !AllDigits(stamp.substr(9))) return std::nullopt;
    const std::string rest =
        name.substr(prefix.size() + kStampLength, name.size() - 4 - prefix.size() - kStampLength);
    if (rest.empty()) return std::tuple{stamp, 1ul};
    if (rest[0] != '-' || rest.size() > 6 || !AllDigits(rest.substr(1))) return std::nullopt;
    return std::tuple{stamp, std::stoul(rest.substr(1))};
}

std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

using BackupOrder = std::tuple<std::string, unsigned long>;

/// This kind's backups in `folder` with the (time, serial) of their names, oldest first.
std::vector<std::pair<BackupOrder, std::wstring>> BackupsOldestFirst(const std::wstring& folder,
                                                                     const std::string& kind) {
    std::vector<std::pair<BackupOrder, std::wstring>> found;
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW(JoinPath(folder, Wide(kind) + L"-*.reg").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return {};
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (const auto order = NameOrder(kind, entry.cFileName))
            found.emplace_back(*order, JoinPath(folder, entry.cFileName));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(found.begin(), found.end());
    return found;
}

/// Creates `path` (CREATE_NEW or CREATE_ALWAYS) and writes `bytes`; ERROR_SUCCESS or why not.
DWORD WriteFileBytes(const std::wstring& path, DWORD disposition, const std::string& bytes);

/// ERROR_SUCCESS, or why not every byte reached the file.
DWORD WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                       nullptr)) {
            return GetLastError();
        }
        if (!written) return ERROR_WRITE_FAULT;
        done += written;
    }
    return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

DWORD WriteFileBytes(const std::wstring& path, DWORD disposition, const std::string& bytes) {
    FileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD error = WriteAll(file.get(), bytes);
    if (!file.Close() && error == ERROR_SUCCESS) error = GetLastError();
    if (error != ERROR_SUCCESS) DeleteFileW(path.c_str());
    return error;
}

/// Whether the file at `path` is one this tool wrote, by its first bytes.
bool WrittenByUs(const std::wstring& path) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return false;
    std::string start(BackupStartSize(), '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), start.data(), static_cast<DWORD>(start.size()), &read, nullptr)) return false;
    start.resize(read);
    return StartsAsBackup(start);
}

}  // namespace

BackupStore::BackupStore(const std::wstring& folder)
    : _folder(folder.empty() ? DefaultFolder() : FullPathOf(folder)) {}

std::wstring BackupStore::DefaultFolder() {
    wchar_t appData[MAX_PATH] = {};
    const HRESULT result = SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                            SHGFP_TYPE_CURRENT, appData);
    if (FAILED(result)) {
        throw HostFailure(
            "cannot find the per-user application data folder (%LOCALAPPDATA%); name a folder "
            "for the backups with --backups");
    }
    return JoinPath(JoinPath(appData, L"Lumvane"), L"backups");
}

std::wstring BackupStore::WriteNew(const std::string& kind, const std::string& bytes) const {
    const auto created = static_cast<DWORD>(SHCreateDirectoryExW(nullptr, _folder.c_str(), nullptr));
    const DWORD attributes = GetFileAttributesW(_folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const DWORD error =
            created == ERROR_SUCCESS || created == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : created;
        throw HostFailure("cannot create the backup folder " + ShownText(_folder) + ": " +
                          SystemErrorText(error));
    }
    const std::string stamp = TimeStamp();
    const std::wstring stem = JoinPath(_folder, Wide(kind + "-" + stamp));
    // After the serial of every backup of this second, even of one pruned
    // meanwhile, so the newest is always last in time order.
    unsigned long serial = 1;
    for (const auto& [order, path] : BackupsOldestFirst(_folder, kind)) {
        if (std::get<0>(order) == stamp) serial = std::max(serial, std::get<1>(order) + 1);
    }
    for (; serial < 100000; ++serial) {
        std::wstring path = stem + (serial == 1 ? L"" : L"-" + std::to_wstring(serial)) + L".reg";
        const DWORD error = WriteFileBytes(path, CREATE_NEW, bytes);
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        if (error != ERROR_SUCCESS) {
            throw HostFailure("cannot write the backup " + ShownText(path) + ": " + SystemErrorText(error));
        }
        return path;
    }
    throw HostFailure("too many backups made in the same second in " + ShownText(_folder));
}

std::optional<std::wstring> BackupStore::Newest(const std::string& kind) const {
    const auto backups = BackupsOldestFirst(_folder, kind);
    for (auto backup = backups.rbegin(); backup != backups.rend(); ++backup) {
        if (WrittenByUs(backup->second)) return backup->second;
    }
    return std::nullopt;
}

int BackupStore::Prune(const std::string& kind, int keep) const {
    // Only files this tool wrote count or go, each with its record; a file
    // of the user's that merely looks like one by its name is left alone,
    // and so is a backup whose record is not ours.
    std::vector<std::wstring> ours;
    for (const auto& [order, path] : BackupsOldestFirst(_folder, kind)) {
        if (WrittenByUs(path)) ours.push_back(path);
    }
    int removed = 0;
    for (std::size_t i = 0; i + static_cast<std::size_t>(std::max(keep, 0)) < ours.size(); ++i) {
        const std::wstring record = RecordPathOf(ours[i]);
        if (IsFile(record) && !WrittenByUs(record)) continue;
        RemoveBackup(ours[i]);
        removed += !IsFile(ours[i]);
    }
    return removed;
}

std::wstring RecordPathOf(const std::wstring& backup) {
    const bool reg = backup.size() >= 4 && CompareStringOrdinal(backup.c_str() + backup.size() - 4, 4,
                                                                L".reg", 4, TRUE) == CSTR_EQUAL;
    return (reg ? backup.substr(0, backup.size() - 4) : backup) + L".after.reg";
}

void WriteRecord(const std::wstring& backup, const std::string& bytes) {
    const std::wstring path = RecordPathOf(backup);
    const DWORD error = WriteFileBytes(path, CREATE_ALWAYS, bytes);
    if (error != ERROR_SUCCESS) {
        throw HostFailure("cannot write the record " + ShownText(path) + ": " + SystemErrorText(error));
    }
}

void RemoveBackup(const std::wstring& backup) {
    DeleteFileW(RecordPathOf(backup).c_str());
    DeleteFileW(backup.c_str());
}

std::string UndoLine(const std::wstring& backup, bool force) {
    return std::string("  lumvane-host restore ") + (force ? "--force " : "") + "\"" + ShownText(backup) +
           "\"\n";
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadWholeFile(const std::wstring& path, std::size_t limit) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        throw HostFailure(ShownText(path) + " is a folder, not a backup file");
    }
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        throw HostFailure("cannot open " + ShownText(path) + ": " + SystemErrorText(GetLastError()));
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        throw HostFailure("cannot read " + ShownText(path) + ": " + SystemErrorText(GetLastError()));
    }
    if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        throw HostFailure(ShownText(path) +
                          " is not a Lumvane backup: far larger than a backup of the lists");
    }
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read,
                      nullptr)) {
            throw HostFailure("cannot read " + ShownText(path) + ": " + SystemErrorText(GetLastError()));
        }
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}
