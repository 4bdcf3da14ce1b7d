// Backups are ordered by the stamp in their header, never by the local time
// in their names; a command never prunes the backup it has just written, and
// every undo line it prints names a file that is there and puts the lists
// back. Commands meeting in one folder take turns.

#include "backups/BackupFolderLock.h"
#include "backups/BackupStore.h"
#include "backups/FileBytes.h"
#include "text/PathText.h"
#include "RecentListKeys.h"
#include "RecentListsFixture.h"
#include "backups/RegFile.h"
#include "lists/RegistrySnapshot.h"
#include "TempFolder.h"
#include "text/TextConversion.h"
#include "ToolProcess.h"

#include <windows.h>

#include <doctest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

/// The rest of the first line that begins with `start`; empty when none.
std::string AfterLineStart(const std::string& text, const std::string& start) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, start.size(), start) == 0)
            return text.substr(at + start.size(), end - at - start.size());
        at = end + 1;
    }
    return {};
}

/// The file a printed undo line restores ("  lumvane-host restore [--force] "FILE""); empty when none.
std::string UndoFile(const std::string& out) {
    const std::size_t at = out.find("To undo:\n  lumvane-host restore ");
    if (at == std::string::npos) return {};
    const std::size_t open = out.find('"', at);
    const std::size_t close = out.find('"', open + 1);
    return open == std::string::npos || close == std::string::npos ? std::string()
                                                                   : out.substr(open + 1, close - open - 1);
}

unsigned long long Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return static_cast<unsigned long long>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

FILETIME FileTimeOf(unsigned long long ticks) {
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

constexpr long long kSecond = 10000000;  // in FILETIME ticks
constexpr long long kHour = 3600 * kSecond;
constexpr long long kDay = 24 * kHour;

/// "YYYYMMDD-HHMMSS" in local time, `offset` ticks from now, as the tool names backups.
std::string LocalStamp(long long offset) {
    const FILETIME utc = FileTimeOf(Now() + static_cast<unsigned long long>(offset));
    FILETIME local{};
    SYSTEMTIME time{};
    REQUIRE((FileTimeToLocalFileTime(&utc, &local) && FileTimeToSystemTime(&local, &time)));
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond);
    return text;
}

/// A backup already in the folder: how it is named, stamped and dated.
struct Planted {
    const char* label;
    long long nameOffset;                      ///< its name's local time, from now
    std::optional<unsigned long long> number;  ///< its stamp; none for a backup of an older version
    long long writtenOffset;                   ///< its file's last-write time, from now
};

/// Gives the file at `path` and its record (when there) the last-write time `offset` ticks from now.
void SetWritten(const std::wstring& path, long long offset) {
    for (const std::wstring& file : {path, RecordPathOf(path)}) {
        HANDLE handle =
            CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) continue;
        const FILETIME written = FileTimeOf(Now() + static_cast<unsigned long long>(offset));
        CHECK(SetFileTime(handle, nullptr, nullptr, &written));
        CloseHandle(handle);
    }
}

/// Writes `planted` as a genuine backup of `lists` with its record, named
/// and dated as it says; its path.
std::string Plant(const std::string& folder, const std::string& kind, const Planted& planted,
                  const ListsSnapshot& lists) {
    std::string path = folder + "\\" + kind + "-" + LocalStamp(planted.nameOffset) + ".reg";
    std::optional<BackupStamp> stamp;
    if (planted.number) stamp = BackupStamp{*planted.number, L"2020-01-01 00:00:00"};
    const std::wstring wide = AnsiToWide(path);
    REQUIRE(WriteFileBytes(wide, CREATE_NEW, FormatBackupFile(lists, stamp)) == ERROR_SUCCESS);
    WriteRecord(wide, lists);
    SetWritten(wide, planted.writtenOffset);
    return path;
}

/// Writes a genuine backup of `lists` with its record, as Plant does, then
/// gives its stamp line `number` for a number, as no writer of ours would.
std::string PlantStampText(const std::string& folder, const std::wstring& number,
                           const ListsSnapshot& lists) {
    std::string path = Plant(folder, kRunBackupKind, Planted{"forged", -kDay, 12345, -kHour}, lists);
    std::wstring text = FormatBackupText(lists, BackupStamp{12345, L"2020-01-01 00:00:00"});
    const std::wstring genuine = L"number 12345,";
    text.replace(text.find(genuine), genuine.size(), L"number " + number + L",");
    const std::wstring wide = AnsiToWide(path);
    REQUIRE(DeleteFileW(wide.c_str()));
    REQUIRE(WriteFileBytes(wide, CREATE_NEW,
                           "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()),
                                                    text.size() * sizeof(wchar_t))) == ERROR_SUCCESS);
    SetWritten(wide, -kHour);
    return path;
}

std::string Joined(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += "  " + name + "\n";
    return text;
}

/// Lists with a dead entry, so that run changes something.
void PlantDeadEntry(const testing::TempFolder& folder) {
    SetList(kRecentFileListKeyW, {Text(L"File1", AnsiToWide(folder.MakeFile("kept.txt"))),
                                  Text(L"File2", AnsiToWide(folder.Join("gone.txt")))});
}

}  // namespace

TEST_CASE("the command's own backup is the newest, whatever the names and clocks of the others say") {
    struct Case {
        const char* what;
        std::vector<Planted> planted;
        const char* newest;  ///< the planted backup that --keep 2 keeps beside the command's own
    };
    const std::vector<Case> cases = {
        {"a name from the future (the clock was a day ahead once)",
         {{"tomorrow", kDay, 1, -kHour}},
         "tomorrow"},
        {"a time-zone jump: the later backup is named an hour earlier",
         {{"first", 2 * kHour, 1, -2 * kHour}, {"second", kHour, 2, -kHour}},
         "second"},
        {"the autumn clock change: the second backup is named half an hour before the first",
         {{"first", -kHour / 2, 1, -kHour}, {"second", -kHour, 2, -kHour / 2}},
         "second"},
        {"backups of an older version, without a stamp: ordered by their files' time, not their names",
         {{"named-tomorrow", kDay, std::nullopt, -2 * kHour}, {"written-last", -kDay, std::nullopt, -kHour}},
         "written-last"},
        {"a stamped backup is newer than any without, whatever its name",
         {{"stamped", -2 * kDay, 5, -kDay}, {"unstamped", kDay, std::nullopt, -kHour}},
         "stamped"},
    };
    for (const Case& c : cases) {
        for (const int keep : {1, 2}) {
            INFO(std::string(c.what) << ", --keep " << keep);
            SavedRecentLists saved;
            testing::TempFolder folder;
            const std::string backups = folder.MakeFolder("backups");
            const std::string keepText = std::to_string(keep);
            const ListsSnapshot older{KeySnapshot{true, {Text(L"File1", L"C:\\older.txt")}}, KeySnapshot{}};
            std::vector<std::string> runKind, restoreKind;
            std::string newestRun, newestRestore;
            for (const Planted& planted : c.planted) {
                runKind.push_back(Plant(backups, kRunBackupKind, planted, older));
                restoreKind.push_back(Plant(backups, kRestoreBackupKind, planted, older));
                if (std::string(planted.label) == c.newest) {
                    newestRun = runKind.back();
                    newestRestore = restoreKind.back();
                }
            }
            PlantDeadEntry(folder);
            const ListsSnapshot before = ReadRealLists();

            const ToolResult ran = RunTool({"run", "--keep", keepText, "--backups", backups});
            REQUIRE_EXIT(ran, 0);
            const ListsSnapshot cleaned = ReadRealLists();
            REQUIRE_MESSAGE(cleaned != before, "expected run to change the lists");
            const std::string own = AfterLineStart(ran.out, "Backup of both lists: ");
            CHECK_MESSAGE(UndoFile(ran.out) == own, "expected the undo line to name " << own << ", got\n"
                                                                                      << ran.out);
            CHECK_MESSAGE(IsFile(AnsiToWide(own)), "expected run's own backup " << own << " kept");
            CHECK_MESSAGE(IsFile(RecordPathOf(AnsiToWide(own))), "expected its record kept");
            std::vector<std::string> expected = {own};
            if (keep == 2) expected.push_back(newestRun);
            CHECK_MESSAGE(Joined(BackupFiles(backups, kRunBackupKind)) == Joined(expected),
                          "expected these backups left:\n"
                              << Joined(expected) << "got:\n"
                              << Joined(BackupFiles(backups, kRunBackupKind)) << ran.out);
            CHECK_MESSAGE(Joined(BackupFiles(backups, kRestoreBackupKind)) == Joined(restoreKind),
                          "expected run to leave the other kind alone");
            // A plain restore would take the same backup.
            CHECK(Utf8(BackupStore(AnsiToWide(backups)).Newest(kRunBackupKind).value_or(L"")) == own);

            // The printed undo line works, and restore keeps its own backup the same way.
            const ToolResult undone = RunTool({"restore", "--keep", keepText, "--backups", backups, own});
            REQUIRE_EXIT(undone, 0);
            CHECK_MESSAGE(ReadRealLists() == before, "expected the undo line to put the lists back");
            const std::string previous = UndoFile(undone.out);
            CHECK_MESSAGE(IsFile(AnsiToWide(previous)),
                          "expected restore's own backup " << previous << " kept");
            expected = {previous};
            if (keep == 2) expected.push_back(newestRestore);
            CHECK_MESSAGE(Joined(BackupFiles(backups, kRestoreBackupKind)) == Joined(expected),
                          "expected these before-restore backups left:\n"
                              << Joined(expected) << "got:\n"
                              << Joined(BackupFiles(backups, kRestoreBackupKind)) << undone.out);

            const ToolResult redone = RunTool({"restore", "--backups", backups, previous});
            CHECK_EXIT(redone, 0);
            CHECK_MESSAGE(ReadRealLists() == cleaned,
                          "expected restore's undo line to put back the cleaned lists");
        }
    }
}

TEST_CASE("no stamp in the folder makes a backup the reader refuses: every later run and undo works") {
    struct Case {
        const char* what;
        std::wstring number;                ///< the planted backup's stamp, as written in its file
        unsigned long long firstRunStamp;   ///< what the first run's own backup is stamped
        unsigned long long secondRunStamp;  ///< a run after the undo, when one is tried
    };
    const std::wstring largest = std::to_wstring(kLargestBackupNumber);
    const std::vector<Case> cases = {
        // At the bound, later backups share it and are ordered by their files' time.
        {"the largest stamp accepted", largest, kLargestBackupNumber, kLargestBackupNumber},
        // Beyond it, or in a form the writer never gives, the file is not one of ours: not counted.
        {"one beyond it", L"1000000000000000000", 1, 3},
        {"a leading zero", L"0017", 1, 0},
        {"a minus sign", L"-5", 1, 0},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        SavedRecentLists saved;
        testing::TempFolder folder;
        const std::string backups = folder.MakeFolder("backups");
        const ListsSnapshot older{KeySnapshot{true, {Text(L"File1", L"C:\\older.txt")}}, KeySnapshot{}};
        const std::string planted =
            c.number == largest ? Plant(backups, kRunBackupKind,
                                        Planted{"largest", -kDay, kLargestBackupNumber, -kHour}, older)
                                : PlantStampText(backups, c.number, older);
        // Only a file the reader takes is counted: one it refuses for its stamp is not a backup of ours.
        const std::optional<std::wstring> newest = BackupStore(AnsiToWide(backups)).Newest(kRunBackupKind);
        CHECK_MESSAGE(Utf8(newest.value_or(L"(none)")) == (c.number == largest ? planted : "(none)"),
                      "got " << Utf8(newest.value_or(L"(none)")));
        PlantDeadEntry(folder);
        const ListsSnapshot before = ReadRealLists();
        const auto stampOf = [](const std::string& file) -> unsigned long long {
            const std::optional<std::string> start = ReadFileStart(AnsiToWide(file), BackupHeadSize());
            const std::optional<BackupHead> head = start ? ReadBackupHead(*start) : std::nullopt;
            return head && head->stamp ? head->stamp->number : 0;
        };
        // Every undo line printed names a file that restores.
        const auto undo = [&](const ToolResult& result, const ListsSnapshot& expected) {
            const std::string file = UndoFile(result.out);
            REQUIRE_MESSAGE(!file.empty(), "expected an undo line, got\n" << result.out << result.err);
            ToolResult undone = RunTool({"restore", "--backups", backups, file});
            CHECK_EXIT(undone, 0);
            CHECK_MESSAGE(ReadRealLists() == expected, "expected the undo to put the lists back");
            return undone;
        };

        const ToolResult ran = RunTool({"run", "--backups", backups});
        REQUIRE_EXIT(ran, 0);
        const ListsSnapshot cleaned = ReadRealLists();
        CHECK(stampOf(UndoFile(ran.out)) == c.firstRunStamp);
        // A plain restore would take the run's own backup, never the planted one.
        CHECK(Utf8(BackupStore(AnsiToWide(backups)).Newest(kRunBackupKind).value_or(L"")) ==
              UndoFile(ran.out));
        const ToolResult undone = undo(ran, before);
        if (c.secondRunStamp) {
            // Past a restore's own backup, stamped too.
            const ToolResult again = RunTool({"run", "--backups", backups});
            REQUIRE_EXIT(again, 0);
            CHECK(stampOf(UndoFile(again.out)) == c.secondRunStamp);
            undo(again, before);
        }
        undo(undone, cleaned);
        CHECK_MESSAGE(IsFile(AnsiToWide(planted)), "expected the planted file left alone");
    }
}

TEST_CASE("two runs started together into one folder take turns: every printed undo is there and works") {
    // 30 trials of two runs and one restore each: about 90 starts of the tool.
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.Join("backups");
    PlantDeadEntry(folder);
    const ListsSnapshot before = ReadRealLists();
    const std::vector<std::string> run = {"run", "--keep", "1", "--backups", backups};
    int busy = 0;
    for (int trial = 0; trial < 30; ++trial) {
        INFO("trial " << trial);
        const std::vector<ToolResult> results = RunToolsTogether({run, run});
        std::vector<std::string> undos;
        for (const ToolResult& result : results) {
            const bool refusedBusy = result.exitCode == 1 &&
                                     result.err.find("is busy") != std::string::npos &&
                                     result.err.find("nothing was changed") != std::string::npos;
            busy += refusedBusy;
            CHECK_MESSAGE((result.exitCode == 0 || refusedBusy),
                          "expected exit 0, or 1 for a busy folder, got " << result.exitCode << "\n"
                                                                          << result.err);
            const std::string undo = UndoFile(result.out);
            if (undo.empty()) continue;
            undos.push_back(undo);
            CHECK_MESSAGE(IsFile(AnsiToWide(undo)), "expected the printed undo " << undo << " to exist");
            CHECK_MESSAGE(IsFile(RecordPathOf(AnsiToWide(undo))), "expected its record beside it");
        }
        // The second finds the lists cleaned already: nothing to undo.
        REQUIRE_MESSAGE(undos.size() == 1, "expected one run to clean and print its undo, got "
                                               << undos.size() << "\n"
                                               << results[0].out << results[1].out);
        CHECK_MESSAGE(BackupFiles(backups, kRunBackupKind) == std::vector<std::string>{undos[0]},
                      "expected the printed backup, alone, left by --keep 1");
        const ToolResult undone = RunTool({"restore", "--backups", backups, undos[0]});
        REQUIRE_EXIT(undone, 0);
        REQUIRE_MESSAGE(ReadRealLists() == before, "expected the undo to put back the lists");
    }
    MESSAGE(busy << " of 60 runs found the folder busy");
}

TEST_CASE("a command finding its backup folder busy waits, then says so and changes nothing") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.MakeFolder("backups");
    PlantDeadEntry(folder);
    const ListsSnapshot before = ReadRealLists();
    {
        // Another spelling of the same folder takes the same lock.
        std::wstring other = AnsiToWide(backups) + L"\\";
        CharUpperBuffW(other.data(), static_cast<DWORD>(other.size()));
        const BackupFolderLock held(other);
        for (const char* command : {"run", "restore"}) {
            INFO(command);
            const auto start = std::chrono::steady_clock::now();
            const ToolResult result = RunTool({command, "--backups", backups});
            const auto waited = std::chrono::steady_clock::now() - start;
            CHECK_EXIT(result, 1);
            const std::string message = "lumvane-host: the backup folder " + AnsiAsUtf8(backups) + " is busy";
            CHECK_MESSAGE(result.err.starts_with(message), "expected stderr to begin\n"
                                                               << message << "\ngot\n"
                                                               << result.err);
            CHECK_MESSAGE(result.err.find("nothing was changed") != std::string::npos, "got " << result.err);
            CHECK_MESSAGE(waited >= kBackupFolderWait / 2, "expected the command to wait for the folder");
            CHECK_MESSAGE(ReadRealLists() == before, "expected the lists untouched");
            CHECK_MESSAGE(BackupFiles(backups, kRunBackupKind).empty(), "expected no backup written");
        }
    }
    // Once it is free, the same command goes ahead.
    const ToolResult ran = RunTool({"run", "--backups", backups});
    CHECK_EXIT(ran, 0);
    CHECK(BackupFiles(backups, kRunBackupKind).size() == 1);
}
