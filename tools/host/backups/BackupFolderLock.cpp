#include "backups/BackupFolderLock.h"

#include "text/HostError.h"
#include "text/PathText.h"
#include "text/ShownText.h"
#include "text/SystemErrorText.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

/// The path the file system resolves an existing `path` to, without the
/// "\\?\" prefix; empty when it cannot be opened.
std::wstring FinalPathOf(const std::wstring& path) {
    HANDLE folder = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return {};
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = GetFinalPathNameByHandleW(folder, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetFinalPathNameByHandleW(folder, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    }
    CloseHandle(folder);
    if (length == 0 || length >= buffer.size()) return {};
    std::wstring final(buffer.data(), length);
    if (final.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + final.substr(8);
    if (final.starts_with(L"\\\\?\\")) return final.substr(4);
    return final;
}

/// `folder` as one spelling: its nearest existing ancestor resolved, the
/// rest as given, all in upper case, without a trailing separator.
std::wstring CanonicalFolder(const std::wstring& folder) {
    std::wstring tail;
    std::wstring existing = FullPathOf(folder);
    while (!existing.empty() && (existing.back() == L'\\' || existing.back() == L'/')) existing.pop_back();
    for (;;) {
        const std::wstring resolved = FinalPathOf(existing);
        if (!resolved.empty()) {
            existing = resolved;
            break;
        }
        std::wstring parent = FolderOf(existing);
        if (parent.size() == 2 && parent[1] == L':') parent += L'\\';  // "C:" alone names a current folder
        if (parent.empty() || parent.size() >= existing.size()) break;
        tail.insert(0, FileNameOf(existing));
        tail.insert(0, 1, L'\\');
        existing = parent;
    }
    while (!existing.empty() && existing.back() == L'\\') existing.pop_back();
    std::wstring canonical = existing + tail;
    const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, canonical.c_str(),
                                     static_cast<int>(canonical.size()), nullptr, 0, nullptr, nullptr, 0);
    if (length <= 0) return canonical;
    std::wstring upper(static_cast<std::size_t>(length), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, canonical.c_str(),
                  static_cast<int>(canonical.size()), upper.data(), length, nullptr, nullptr, 0);
    return upper;
}

}  // namespace

std::wstring BackupFolderLock::NameFor(const std::wstring& folder) {
    // A mutex's name holds no backslash and is short: a hash (FNV-1a) of the path stands for it.
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : CanonicalFolder(folder)) {
        hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
    }
    wchar_t digits[17];
    std::swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return std::wstring(L"Local\\Lumvane-backup-folder-") + digits;
}

BackupFolderLock::BackupFolderLock(const std::wstring& folder)
    : _mutex(CreateMutexW(nullptr, FALSE, NameFor(folder).c_str())) {
    if (!_mutex) {
        throw HostFailure(Phrase{
            Message::LockFailed, {{"folder", ShownText(folder)}}, {{"error", SystemError(GetLastError())}}});
    }
    const DWORD waited =
        WaitForSingleObject(_mutex, static_cast<DWORD>(std::chrono::milliseconds(kBackupFolderWait).count()));
    // Abandoned: its holder ended without letting go; the folder is ours now.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return;
    CloseHandle(_mutex);
    throw HostFailure(
        Phrase{Message::FolderBusy,
               {{"folder", ShownText(folder)}, {"seconds", std::to_string(kBackupFolderWait.count())}}});
}

BackupFolderLock::~BackupFolderLock() {
    ReleaseMutex(_mutex);
    CloseHandle(_mutex);
}
