#include "BackupStore.h"

#include "AnsiPath.h"
#include "HostError.h"
#include "TextConversion.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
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
                                                                const std::string& name) {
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

}  // namespace

BackupStore::BackupStore(const std::string& folder)
    : _folder(folder.empty() ? DefaultFolder() : FullPathOf(folder)) {}

std::string BackupStore::DefaultFolder() {
    char appData[MAX_PATH] = {};
    const HRESULT result = SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                            SHGFP_TYPE_CURRENT, appData);
    if (FAILED(result)) {
        throw HostFailure(
            "cannot find the per-user application data folder (%LOCALAPPDATA%); name a folder "
            "for the backups with --backups");
    }
    return JoinPath(JoinPath(appData, "Lumvane"), "backups");
}

std::string BackupStore::WriteNew(const std::string& kind, const std::string& bytes) const {
    const auto created = static_cast<DWORD>(SHCreateDirectoryExA(nullptr, _folder.c_str(), nullptr));
    const DWORD attributes = GetFileAttributesA(_folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const DWORD error =
            created == ERROR_SUCCESS || created == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : created;
        throw HostFailure("cannot create the backup folder " + AnsiToUtf8(_folder) + ": " +
                          SystemErrorText(error));
    }
    const std::string stem = JoinPath(_folder, kind + "-" + TimeStamp());
    for (int serial = 1; serial < 1000; ++serial) {
        const std::string path = stem + (serial == 1 ? "" : "-" + std::to_string(serial)) + ".reg";
        FileHandle file(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            throw HostFailure("cannot create the backup " + AnsiToUtf8(path) + ": " + SystemErrorText(error));
        }
        DWORD error = WriteAll(file.get(), bytes);
        if (!file.Close() && error == ERROR_SUCCESS) error = GetLastError();
        if (error != ERROR_SUCCESS) {
            DeleteFileA(path.c_str());
            throw HostFailure("cannot write the backup " + AnsiToUtf8(path) + ": " + SystemErrorText(error));
        }
        return path;
    }
    throw HostFailure("too many backups made in the same second in " + AnsiToUtf8(_folder));
}

std::optional<std::string> BackupStore::Newest(const std::string& kind) const {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(JoinPath(_folder, kind + "-*.reg").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::tuple<std::string, unsigned long>> best;
    std::string bestName;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const auto order = NameOrder(kind, found.cFileName);
        if (order && (!best || *best < *order)) {
            best = order;
            bestName = found.cFileName;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    if (!best) return std::nullopt;
    return JoinPath(_folder, bestName);
}

std::string ReadWholeFile(const std::string& path, std::size_t limit) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        throw HostFailure("cannot open " + AnsiToUtf8(path) + ": " + SystemErrorText(GetLastError()));
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        throw HostFailure("cannot read " + AnsiToUtf8(path) + ": " + SystemErrorText(GetLastError()));
    }
    if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        throw HostFailure(AnsiToUtf8(path) +
                          " is not a Lumvane backup: far larger than a backup of the lists");
    }
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read,
                      nullptr)) {
            throw HostFailure("cannot read " + AnsiToUtf8(path) + ": " + SystemErrorText(GetLastError()));
        }
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}
