#include "backups/BackupStore.h"

#include "backups/FileBytes.h"
#include "text/HostError.h"
#include "text/PathText.h"
#include "backups/RegFile.h"
#include "text/ShownText.h"
#include "text/SystemErrorText.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <exception>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

std::string LocalTimeStamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return text;
}

std::wstring UtcTimeText() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    wchar_t text[32];
    std::swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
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

using NameOrder = std::tuple<std::string, unsigned long>;

/// The (local time, serial) a backup's file name carries, or nothing for a name of another form.
std::optional<NameOrder> OrderOfName(const std::string& kind, const std::wstring& wideName) {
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
    if (rest.empty()) return NameOrder{stamp, 1ul};
    if (rest[0] != '-' || rest.size() > 6 || !AllDigits(rest.substr(1))) return std::nullopt;
    return NameOrder{stamp, std::stoul(rest.substr(1))};
}

std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

/// One backup of ours found in the folder, with what orders it.
struct FoundBackup {
    bool stamped = false;
    unsigned long long number = 0;
    unsigned long long written = 0;  ///< the file's last-write time, UTC
    NameOrder name;
    std::wstring path;

    auto Key() const { return std::tie(stamped, number, written, name); }
};

/// This kind's backups in `folder`, oldest first. Only files that begin as
/// this tool's do count; a file merely named like one does not.
std::vector<FoundBackup> BackupsOldestFirst(const std::wstring& folder, const std::string& kind) {
    std::vector<FoundBackup> found;
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW(JoinPath(folder, Wide(kind) + L"-*.reg").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return {};
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::optional<NameOrder> name = OrderOfName(kind, entry.cFileName);
        if (!name) continue;
        FoundBackup backup;
        backup.path = JoinPath(folder, entry.cFileName);
        const std::optional<std::string> start = ReadFileStart(backup.path, BackupHeadSize());
        const std::optional<BackupHead> head = start ? ReadBackupHead(*start) : std::nullopt;
        if (!head) continue;
        backup.stamped = head->stamp.has_value();
        backup.number = head->stamp ? head->stamp->number : 0;
        backup.written = static_cast<unsigned long long>(entry.ftLastWriteTime.dwHighDateTime) << 32 |
                         entry.ftLastWriteTime.dwLowDateTime;
        backup.name = *name;
        found.push_back(std::move(backup));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(found.begin(), found.end(),
              [](const FoundBackup& a, const FoundBackup& b) { return a.Key() < b.Key(); });
    return found;
}

/// One more than the largest stamp of any backup in `folder`, of either
/// kind; at the bound, the bound again: such backups share a number and are
/// ordered among themselves by their files' time, as the reader takes no
/// larger one.
unsigned long long NextNumber(const std::wstring& folder) {
    unsigned long long largest = 0;
    for (const char* kind : {kRunBackupKind, kRestoreBackupKind}) {
        for (const FoundBackup& backup : BackupsOldestFirst(folder, kind))
            largest = std::max(largest, backup.number);
    }
    return largest < kLargestBackupNumber ? largest + 1 : kLargestBackupNumber;
}

/// Why the file at `path` does not read back as `lists` (with `stamp`);
/// nothing when it does.
std::optional<Phrase> WhyNotReadBack(const std::wstring& path, const ListsSnapshot& lists,
                                     const std::optional<BackupStamp>& stamp) {
    try {
        const ParsedBackup parsed = ParseBackup(ReadWholeFile(path, kMaxBackupFileSize));
        if (parsed.lists != lists) return Phrase{Message::ReadsBackOtherLists, {}};
        if (parsed.stamp != stamp) return Phrase{Message::StampReadsBackOther, {}};
    } catch (const BackupFormatError& error) {
        return error.Told();
    } catch (const std::exception& error) {
        return PhraseOf(error);
    }
    return std::nullopt;
}

/// Refuses, before anything is written, a file a restore would not read
/// back; `tooLarge` says which file (Message::BackupTooLarge, RecordTooLarge).
void CheckReadableSize(const std::string& bytes, Message tooLarge) {
    if (bytes.size() <= kMaxBackupFileSize) return;
    throw HostFailure(Phrase{
        tooLarge, {{"size", std::to_string(bytes.size())}, {"most", std::to_string(kMaxBackupFileSize)}}});
}

bool IsOurs(const std::wstring& path) {
    const std::optional<std::string> start = ReadFileStart(path, BackupHeadSize());
    return start && ReadBackupHead(*start).has_value();
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace

BackupStore::BackupStore(const std::wstring& folder)
    : _folder(folder.empty() ? DefaultFolder() : FullPathOf(folder)) {}

std::wstring BackupStore::DefaultFolder() {
    wchar_t appData[MAX_PATH] = {};
    const HRESULT result = SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                            SHGFP_TYPE_CURRENT, appData);
    if (FAILED(result)) {
        throw HostFailure(Phrase{Message::NoAppData, {}});
    }
    return JoinPath(JoinPath(appData, L"Lumvane"), L"backups");
}

std::wstring BackupStore::WriteNew(const std::string& kind, const ListsSnapshot& lists) const {
    const BackupStamp stamp{NextNumber(_folder), UtcTimeText()};
    const std::string bytes = FormatBackupFile(lists, stamp);
    // Sized before the folder is made: a backup that cannot be restored is no backup.
    CheckReadableSize(bytes, Message::BackupTooLarge);
    const auto created = static_cast<DWORD>(SHCreateDirectoryExW(nullptr, _folder.c_str(), nullptr));
    const DWORD attributes = GetFileAttributesW(_folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const DWORD error =
            created == ERROR_SUCCESS || created == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : created;
        throw HostFailure(Phrase{Message::CannotCreateBackupFolder,
                                 {{"folder", ShownText(_folder)}},
                                 {{"error", SystemError(error)}}});
    }
    const std::string localTime = LocalTimeStamp();
    const std::wstring stem = JoinPath(_folder, Wide(kind + "-" + localTime));
    // Names only need to differ; after the serial of every backup of this
    // second, even of one pruned meanwhile, so a name is not taken twice.
    unsigned long serial = 1;
    for (const FoundBackup& backup : BackupsOldestFirst(_folder, kind)) {
        if (std::get<0>(backup.name) == localTime) serial = std::max(serial, std::get<1>(backup.name) + 1);
    }
    for (; serial < 100000; ++serial) {
        std::wstring path = stem + (serial == 1 ? L"" : L"-" + std::to_wstring(serial)) + L".reg";
        const DWORD error = WriteFileBytes(path, CREATE_NEW, bytes);
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        if (error != ERROR_SUCCESS) {
            throw HostFailure(Phrase{
                Message::CannotWriteBackup, {{"path", ShownText(path)}}, {{"error", SystemError(error)}}});
        }
        // No backup that restores exactly, no backup: read back by the reader a restore uses.
        if (std::optional<Phrase> reason = WhyNotReadBack(path, lists, stamp)) {
            RemoveBackup(path);
            throw HostFailure(Phrase{
                Message::BackupNotReadBack, {{"path", ShownText(path)}}, {{"reason", std::move(*reason)}}});
        }
        return path;
    }
    throw HostFailure(Phrase{Message::TooManyBackups, {{"folder", ShownText(_folder)}}});
}

std::optional<std::wstring> BackupStore::Newest(const std::string& kind) const {
    const std::vector<FoundBackup> backups = BackupsOldestFirst(_folder, kind);
    if (backups.empty()) return std::nullopt;
    return backups.back().path;
}

PruneResult BackupStore::Prune(const std::string& kind, int keep, const std::wstring& own) const {
    // Only files this tool wrote count or go, each with its record; a file
    // of the user's that merely looks like one by its name is left alone,
    // and so is a backup whose record is not ours.
    std::vector<FoundBackup> ours = BackupsOldestFirst(_folder, kind);
    std::erase_if(ours, [&](const FoundBackup& backup) { return SamePath(backup.path, own); });
    // The command's own backup is one of the `keep`.
    const std::size_t kept = static_cast<std::size_t>(std::max(keep - 1, 0));
    PruneResult result;
    for (std::size_t i = 0; i + kept < ours.size(); ++i) {
        const std::wstring record = RecordPathOf(ours[i].path);
        if (IsFile(record) && !IsOurs(record)) {
            ++result.keptForRecord;
            continue;
        }
        if (!RemoveBackup(ours[i].path)) {
            ++result.notRemoved;
        } else {
            ++result.removed;
        }
    }
    return result;
}

std::wstring RecordPathOf(const std::wstring& backup) {
    const bool reg = backup.size() >= 4 && CompareStringOrdinal(backup.c_str() + backup.size() - 4, 4,
                                                                L".reg", 4, TRUE) == CSTR_EQUAL;
    return (reg ? backup.substr(0, backup.size() - 4) : backup) + L".after.reg";
}

void WriteRecord(const std::wstring& backup, const ListsSnapshot& lists) {
    const std::string bytes = FormatBackupFile(lists);
    CheckReadableSize(bytes, Message::RecordTooLarge);
    const std::wstring path = RecordPathOf(backup);
    const DWORD error = WriteFileBytes(path, CREATE_ALWAYS, bytes);
    if (error != ERROR_SUCCESS) {
        throw HostFailure(
            Phrase{Message::CannotWriteRecord, {{"path", ShownText(path)}}, {{"error", SystemError(error)}}});
    }
    // A record that reads back otherwise would make a restore refuse, or judge wrongly: none is better.
    if (std::optional<Phrase> reason = WhyNotReadBack(path, lists, std::nullopt)) {
        DeleteFileW(path.c_str());
        throw HostFailure(Phrase{
            Message::RecordNotReadBack, {{"path", ShownText(path)}}, {{"reason", std::move(*reason)}}});
    }
}

bool RemoveBackup(const std::wstring& backup) {
    // The backup first: one that stays (read-only, in use) keeps its record.
    if (!DeleteFileW(backup.c_str()) && IsFile(backup)) return false;
    DeleteFileW(RecordPathOf(backup).c_str());
    return true;
}
