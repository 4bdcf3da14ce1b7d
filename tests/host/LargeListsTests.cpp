// run and restore on lists far larger than the editor keeps, and on a value
// of 1 MiB: both finish and the lists come back byte for byte. The tool runs
// with the heap's own checks on, so a read of freed memory shows as damage
// instead of passing by chance while the freed block still holds its bytes.

#include "RecentLists.h"
#include "RecentListsFixture.h"
#include "RegFile.h"
#include "TempFolder.h"
#include "TextConversion.h"
#include "ToolProcess.h"

#include <windows.h>

#include <doctest.h>

#include <string>
#include <vector>

using namespace hosttest;

namespace {

struct LargeCase {
    const char* what;
    std::vector<zvk::ZNamedValue> files;
    std::vector<zvk::ZNamedValue> folders;
};

/// `count` entries, every other one naming a file that exists.
std::vector<zvk::ZNamedValue> Entries(int count, const std::wstring& kept, const std::wstring& goneStem) {
    std::vector<zvk::ZNamedValue> values;
    for (int position = 1; position <= count; ++position) {
        values.push_back(Text(L"File" + std::to_wstring(position),
                              position % 2 ? kept : goneStem + std::to_wstring(position) + L".txt"));
    }
    return values;
}

}  // namespace

TEST_CASE("run and restore round-trip large lists byte for byte, with the heap checked") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    const std::wstring kept = Wide(AnsiAsUtf8(folder.MakeFile("kept.txt")).c_str());
    const std::wstring keptFolder = Wide(AnsiAsUtf8(folder.MakeFolder("kept-folder")).c_str());
    const std::wstring gone = Wide(AnsiAsUtf8(folder.Join("gone-")).c_str());

    std::wstring huge(512 * 1024 - 1, L'x');  // 1 MiB with its terminator
    huge.replace(0, gone.size(), gone);
    const std::vector<LargeCase> cases = {
        {"2,000 + 2,000 entries", Entries(2000, kept, gone), Entries(2000, keptFolder, gone)},
        {"a value of 1 MiB",
         {Text(L"File1", kept), Text(L"File2", huge), Text(L"File3", kept)},
         {Text(L"File1", keptFolder), Raw(L"Blob", REG_BINARY, std::string(1 << 20, '\xAB'))}},
    };
    for (const LargeCase& c : cases) {
        INFO(std::string(c.what));
        const std::string backups = folder.Join("backups");
        testing::RemoveTree(backups);
        SetList(kRecentFileListKeyW, c.files);
        SetList(kRecentFolderListKeyW, c.folders);
        const ListsSnapshot before = ReadRealLists();

        const ToolResult ran = RunTool({"run", "--backups", backups}, HeapChecks::On);
        REQUIRE_MESSAGE(ran.exitCode == 0, "expected run to exit 0, got " << ran.exitCode << "\n" << ran.err);
        CHECK_MESSAGE(ReadRealLists() != before, "expected run to remove the dead entries");

        const ToolResult restored = RunTool({"restore", "--backups", backups}, HeapChecks::On);
        REQUIRE_MESSAGE(restored.exitCode == 0, "expected restore to exit 0, got " << restored.exitCode
                                                                                   << "\n"
                                                                                   << restored.err);
        const ListsSnapshot after = ReadRealLists();
        CHECK_MESSAGE(after == before, "expected both lists back byte for byte; got "
                                           << after.files.values.size() << " + "
                                           << after.folders.values.size() << " values, expected "
                                           << before.files.values.size() << " + "
                                           << before.folders.values.size());
    }
}

TEST_CASE("a restore of 3,000 values per list, named in another case than the live ones, reads back") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    constexpr int kCount = 3000;
    std::vector<zvk::ZNamedValue> live, backup;
    for (int position = 1; position <= kCount; ++position) {
        const std::wstring number = std::to_wstring(position);
        live.push_back(Text(L"File" + number, L"C:\\live-" + number + L".txt"));
        backup.push_back(Text(L"file" + number, L"C:\\saved-" + number + L".txt"));
    }
    SetList(kRecentFileListKeyW, live);
    SetList(kRecentFolderListKeyW, live);
    const ListsSnapshot savedLists{KeySnapshot{true, backup}, KeySnapshot{true, backup}};
    const std::string file = folder.Join("lower-case.reg");
    const std::string bytes = FormatBackupFile(savedLists);
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE(handle != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(handle);
    REQUIRE(written == bytes.size());

    const ToolResult restored =
        RunTool({"restore", "--force", "--backups", folder.Join("backups"), file}, HeapChecks::On);
    REQUIRE_MESSAGE(restored.exitCode == 0, "expected exit 0, got " << restored.exitCode << "\n"
                                                                    << restored.err);
    CHECK(restored.out.find("Both lists now match the backup (6000 changes).") != std::string::npos);
    const ListsSnapshot after = ReadRealLists();
    CHECK_MESSAGE(after == savedLists, "expected the backup's texts in both lists");
    CHECK_MESSAGE((after.files.values.size() == kCount && after.files.values.back().name == L"File3000"),
                  "expected the stored names kept");
}
