// A restore removes only values of the one read it saved: a value another
// program writes while the restore runs survives, or the restore changes
// nothing, and its message says which. The restore runs in this process, so
// that the registry and file calls it makes can be patched to let the other
// program in at a chosen moment; its output goes to files.

#include "backups/BackupStore.h"
#include "app/CommandLine.h"
#include "commands/Commands.h"
#include "backups/FileBytes.h"
#include "text/HostError.h"
#include "ImportPatch.h"
#include "RecentListKeys.h"
#include "RecentListsFixture.h"
#include "backups/RegFile.h"
#include "lists/RegistrySnapshot.h"
#include "TempFolder.h"
#include "text/TextConversion.h"
#include "WriterLoop.h"

#include <windows.h>

#include <doctest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

/// The tool's standard output and error as files, for the whole program:
/// the tool's streams take their handles when they first write, so these
/// are set before any restore runs, and never put back.
class CapturedStreams {
public:
    static CapturedStreams& Get() {
        static CapturedStreams streams;
        return streams;
    }
    /// Everything written since the last call.
    std::string NewOutput() { return ReadFrom(_out, _outRead); }
    std::string NewErrors() { return ReadFrom(_err, _errRead); }

private:
    CapturedStreams() : _out(Create("out")), _err(Create("err")) {
        SetStdHandle(STD_OUTPUT_HANDLE, _out);
        SetStdHandle(STD_ERROR_HANDLE, _err);
    }
    HANDLE Create(const char* name) const {
        HANDLE file =
            CreateFileA(_folder.Join(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        return file;
    }
    static std::string ReadFrom(HANDLE file, LONG& done) {
        std::string bytes;
        SetFilePointer(file, done, nullptr, FILE_BEGIN);
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) bytes.append(buffer, read);
        done += static_cast<LONG>(bytes.size());
        // The writer's own position is at the end already.
        return bytes;
    }

    testing::TempFolder _folder;
    HANDLE _out;
    HANDLE _err;
    LONG _outRead = 0;
    LONG _errRead = 0;
};

using SetValueFunction = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);
using FlushFunction = BOOL(WINAPI*)(HANDLE);

/// When the other program writes, in the restore's order of work.
enum class When {
    BeforeItsWrites,
    BetweenItsWritesAndRemovals,
    WhenItsWritesFail,  ///< as the value "Fail" is written, and every write after it fails (disk full)
};

SetValueFunction g_realSetValue = nullptr;
FlushFunction g_realFlush = nullptr;
When g_when = When::BeforeItsWrites;
bool g_intruded = false;

const std::wstring kIntruderText = L"C:\\written meanwhile.txt";

/// What the other program does: a value of its own in the file list.
void Intrude() {
    if (g_intruded) return;
    g_intruded = true;
    HKEY key = nullptr;
    REQUIRE(RegOpenKeyExW(HKEY_CURRENT_USER, kRecentFileListKeyW, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS);
    const auto* data = reinterpret_cast<const BYTE*>(kIntruderText.c_str());
    const auto size = static_cast<DWORD>((kIntruderText.size() + 1) * sizeof(wchar_t));
    CHECK(g_realSetValue(key, L"Intruder", 0, REG_SZ, data, size) == ERROR_SUCCESS);
    RegCloseKey(key);
}

/// The restore's first value written lets the other program in: after its
/// read, before its removals.
LSTATUS WINAPI SetValueAfterIntruder(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                     DWORD size) {
    if (g_when == When::BetweenItsWritesAndRemovals) Intrude();
    if (g_when == When::WhenItsWritesFail && (g_intruded || std::wstring(name) == L"Fail")) {
        Intrude();
        return ERROR_DISK_FULL;
    }
    return g_realSetValue(key, name, reserved, type, data, size);
}

/// The restore's before-restore file, flushed, lets the other program in:
/// after its read, before it writes to the registry.
BOOL WINAPI FlushAfterIntruder(HANDLE file) {
    if (g_when == When::BeforeItsWrites) Intrude();
    return g_realFlush(file);
}

/// The lists as they stand, with the other program's value added.
ListsSnapshot WithIntruder(ListsSnapshot lists) {
    lists.files.values.push_back(Text(L"Intruder", kIntruderText));
    SortValues(lists.files);
    return lists;
}

std::string Described(const ListsSnapshot& lists) {
    return WideToUtf8(FormatBackupText(lists));
}

/// The lists as they stand before each restore here.
ListsSnapshot ListsNow() {
    return Lists({Text(L"File1", L"C:\\now.txt"), Text(L"File2", L"C:\\now-2.txt")},
                 {Text(L"File1", L"C:\\now")});
}

/// The real lists set to `now`, a backup of `backup` in `backups` with its
/// record (the lists as its command left them: `now`), and the options of a
/// restore of that backup.
Options StagedRestore(const std::string& backups, const ListsSnapshot& backup, const ListsSnapshot& now) {
    SetList(kRecentFileListKeyW, now.files.values);
    SetList(kRecentFolderListKeyW, now.folders.values);
    const std::wstring file = AnsiToWide(backups + "\\recent-lists-20200101-000000.reg");
    REQUIRE(
        WriteFileBytes(file, CREATE_NEW, FormatBackupFile(backup, BackupStamp{1, L"2020-01-01 00:00:00"})) ==
        ERROR_SUCCESS);
    WriteRecord(file, now);
    Options options;
    options.command = Command::Restore;
    options.file = file;
    options.backups = AnsiToWide(backups);
    return options;
}

}  // namespace

TEST_CASE(
    "a value written while a restore runs survives, or the restore changes nothing; the message says which") {
    struct Case {
        const char* what;
        When when;
    };
    const std::vector<Case> cases = {
        {"after the before-restore file is written, before the registry is", When::BeforeItsWrites},
        {"after the restore's first value is written, before its removals",
         When::BetweenItsWritesAndRemovals},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.what));
        SavedRecentLists saved;
        testing::TempFolder folder;
        const std::string backups = folder.MakeFolder("backups");
        const ListsSnapshot backup =
            Lists({Text(L"File1", L"C:\\saved.txt")}, {Text(L"File1", L"C:\\saved")});
        const ListsSnapshot now = ListsNow();
        const Options options = StagedRestore(backups, backup, now);
        CapturedStreams& streams = CapturedStreams::Get();
        std::string message;
        bool changed = false;
        g_intruded = false;
        g_when = c.when;
        {
            const HMODULE self = GetModuleHandleA(nullptr);
            const testing::ScopedImportPatch setValue(self, "ADVAPI32.dll", "RegSetValueExW",
                                                      reinterpret_cast<void*>(&SetValueAfterIntruder));
            const testing::ScopedImportPatch flush(self, "KERNEL32.dll", "FlushFileBuffers",
                                                   reinterpret_cast<void*>(&FlushAfterIntruder));
            g_realSetValue = reinterpret_cast<SetValueFunction>(setValue.Original());
            g_realFlush = reinterpret_cast<FlushFunction>(flush.Original());
            try {
                RestoreCommand(options);
                FAIL_CHECK("expected the restore to report the other program's value");
            } catch (const ChangedThenFailed& error) {
                message = error.what();
                changed = true;
            } catch (const HostFailure& error) {
                message = FailureText(error, Language::English);
            }
        }
        REQUIRE_MESSAGE(g_intruded, "expected the other program to have written");
        const std::string shown = streams.NewOutput() + streams.NewErrors();
        const ListsSnapshot after = ReadRealLists();
        const std::vector<std::string> previous = BackupFiles(backups, kRestoreBackupKind);

        if (c.when == When::BeforeItsWrites) {
            // The list changed since the restore's read: it is not touched, and neither is anything else.
            CHECK_MESSAGE(!changed, "expected a failure that changed nothing (exit 1), got\n" << message);
            CHECK_MESSAGE(message.find("it changed since this restore read it (another program wrote to it: "
                                       "\"Intruder\" was added)") != std::string::npos,
                          "got " << message);
            CHECK_MESSAGE(message.ends_with("nothing was changed"), "got " << message);
            CHECK_MESSAGE(after == WithIntruder(now), "expected the lists as the other program left them:\n"
                                                          << Described(WithIntruder(now)) << "got:\n"
                                                          << Described(after));
            CHECK_MESSAGE(previous.empty(), "expected no before-restore backup of an unchanged state kept");
        } else {
            // The restore went ahead; the value it never read is not its to remove.
            CHECK_MESSAGE(changed, "expected a report that the lists changed (exit 4), got\n" << message);
            CHECK_MESSAGE(
                message.find("\"Intruder\" in the recent file list was added by another program; it "
                             "was left as it is and is in no backup") != std::string::npos,
                "got " << message);
            CHECK_MESSAGE(after == WithIntruder(backup),
                          "expected the backup's lists and the other program's value:\n"
                              << Described(WithIntruder(backup)) << "got:\n"
                              << Described(after));
            // The lists as the restore read them, and the undo that keeps the other program's value.
            REQUIRE_MESSAGE(previous.size() == 2,
                            "expected two before-restore backups, got " << previous.size());
            const auto holds = [](const std::string& path) {
                return ParseBackupFile(ReadWholeFile(AnsiToWide(path), kMaxBackupFileSize));
            };
            const bool readFirst = holds(previous[0]) == now;
            const std::string asRead = previous[readFirst ? 0 : 1];
            const std::string keeping = previous[readFirst ? 1 : 0];
            CHECK_MESSAGE(holds(asRead) == now,
                          "expected a before-restore backup of the lists as the restore read them");
            CHECK_MESSAGE(holds(keeping) == WithIntruder(now),
                          "expected the undo's file to keep the other program's value");
            CHECK_MESSAGE(message.find("The lists as they were before the restore are in " +
                                       AnsiAsUtf8(asRead)) != std::string::npos,
                          "got " << message);
            const std::string undo = "lumvane-host restore \"" + AnsiAsUtf8(keeping) + "\"";
            CHECK_MESSAGE(message.ends_with(undo + "\n"), "expected the undo line\n"
                                                              << undo << "\ngot\n"
                                                              << message);
            // The undo line, run as printed, puts the lists back and leaves the other program's value.
            Options undoOptions = options;
            undoOptions.file = AnsiToWide(keeping);
            CHECK(RestoreCommand(undoOptions) == 0);
            CHECK_MESSAGE(ReadRealLists() == WithIntruder(now),
                          "expected the lists as they were, with the other "
                          "program's value:\n"
                              << Described(WithIntruder(now)) << "got:\n"
                              << Described(ReadRealLists()));
            streams.NewOutput();
            streams.NewErrors();
        }
        CHECK_MESSAGE(shown.find("Restoring both lists from ") != std::string::npos, "got\n" << shown);
    }
}

TEST_CASE("a restore left changed as its putting back failed: its undo line keeps another program's value") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::string backups = folder.MakeFolder("backups");
    // The file list is written first; writing the folder list's "Fail" lets the other program in, and
    // from then on every write fails, putting back too.
    const ListsSnapshot backup = Lists({Text(L"File1", L"C:\\saved.txt")}, {Text(L"Fail", L"C:\\x")});
    const ListsSnapshot now = ListsNow();
    Options options = StagedRestore(backups, backup, now);
    CapturedStreams& streams = CapturedStreams::Get();
    std::string message;
    g_intruded = false;
    g_when = When::WhenItsWritesFail;
    {
        const testing::ScopedImportPatch setValue(GetModuleHandleA(nullptr), "ADVAPI32.dll", "RegSetValueExW",
                                                  reinterpret_cast<void*>(&SetValueAfterIntruder));
        g_realSetValue = reinterpret_cast<SetValueFunction>(setValue.Original());
        try {
            RestoreCommand(options);
            FAIL_CHECK("expected the restore to fail");
        } catch (const ChangedThenFailed& error) {
            message = error.what();
        }
    }
    g_when = When::BeforeItsWrites;
    streams.NewOutput();
    streams.NewErrors();
    REQUIRE_MESSAGE(g_intruded, "expected the other program to have written");
    CHECK_MESSAGE(message.find("putting the lists back as they were failed too") != std::string::npos,
                  "got " << message);
    const std::string start =
        "to put them back, keeping what another program wrote:\n  lumvane-host restore \"";
    const std::size_t at = message.find(start);
    REQUIRE_MESSAGE(at != std::string::npos, "expected the undo line, got " << message);
    const std::string undo =
        message.substr(at + start.size(), message.find('"', at + start.size()) - at - start.size());
    CHECK_MESSAGE(ParseBackupFile(ReadWholeFile(AnsiToWide(undo), kMaxBackupFileSize)) == WithIntruder(now),
                  "expected the undo's file to hold the lists as they were, with the other program's value");

    // Run as printed, it puts the lists back and leaves the other program's value.
    options.file = AnsiToWide(undo);
    CHECK(RestoreCommand(options) == 0);
    streams.NewOutput();
    CHECK_MESSAGE(ReadRealLists() == WithIntruder(now),
                  "expected the lists as they were, with the other "
                  "program's value:\n"
                      << Described(WithIntruder(now)) << "got:\n"
                      << Described(ReadRealLists()));
}

TEST_CASE("a list read while another program adds and removes values is one moment's list, or none") {
    SavedRecentLists saved;
    // Long enough that a read takes a while, and the writer's values land inside some reads.
    constexpr int kOwn = 300;
    std::vector<zvk::ZNamedValue> own;
    for (int position = 1; position <= kOwn; ++position)
        own.push_back(Text(L"File" + std::to_wstring(position), L"C:\\entry.txt"));
    SetList(kRecentFileListKeyW, own);
    WriterLoop writer;
    while (writer.Written() < 4) Sleep(1);
    int whole = 0;
    int refused = 0;
    for (int read = 0; read < 40; ++read) {
        INFO("read " << read);
        KeySnapshot key;
        try {
            key = ReadKey(CurrentUser(), kRecentFileListKeyW);
        } catch (const HostFailure& error) {
            ++refused;
            CHECK_MESSAGE(std::string(error.what()).find("another program is writing to ") == 0,
                          "got " << error.what());
            continue;
        }
        ++whole;
        // At any one moment: the list's own values, and the writer's newest three or four, in a row.
        std::vector<int> rounds;
        int ownRead = 0;
        for (std::size_t i = 0; i < key.values.size(); ++i) {
            if (i)
                CHECK_MESSAGE(key.values[i - 1].name != key.values[i].name,
                              "read twice: " << Utf8(key.values[i].name));
            const int round = WriterRound(key.values[i].name);
            if (round < 0) {
                ++ownRead;
            } else {
                rounds.push_back(round);
            }
        }
        std::sort(rounds.begin(), rounds.end());
        CHECK_MESSAGE(ownRead == kOwn, "expected the list's own " << kOwn << " values, got " << ownRead);
        const bool inARow =
            !rounds.empty() && rounds.back() - rounds.front() + 1 == static_cast<int>(rounds.size());
        CHECK_MESSAGE(
            (inARow && rounds.size() >= 3 && rounds.size() <= 4),
            "expected the writer's values of one moment, got " << Described(ListsSnapshot{key, {}}));
    }
    const std::vector<std::wstring> gone = writer.Stop();
    MESSAGE(whole << " of 40 reads whole, " << refused
                  << " refused as another program was writing; the writer wrote " << writer.Written()
                  << " values");
    CHECK_MESSAGE(whole > 0, "expected some reads to find a calm moment");
    CHECK_MESSAGE(gone.empty(), "expected no value of the writer's removed by a read");
}
