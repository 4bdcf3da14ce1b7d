// Registry reads and writes that fail, through a patched import where Wine
// would not fail: a failed restore leaves the registry as it was, keys
// included, says so when putting back fails too, and every message names the
// root it touched.

#include "text/HostError.h"
#include "ImportPatch.h"
#include "RecentListKeys.h"
#include "RecentListsFixture.h"
#include "lists/RegistrySnapshot.h"
#include "lists/RegistryWriter.h"
#include "ScratchRegistry.h"
#include "text/TextConversion.h"

#include <windows.h>
#include <sddl.h>

#include <doctest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

/// The real RegSetValueExW, not this program's patched import of it.
LSTATUS RealSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    // The address comes from the DLL's export table, which a patched import leaves alone. Calling
    // RegSetValueExW by name here would go through the patch, back into the failing function and
    // round again without end.
    const auto real = reinterpret_cast<decltype(&RegSetValueExW)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegSetValueExW")));
    return real(key, name, reserved, type, data, size);
}

/// RegSetValueExW as the restore calls it, failing for a value named "Fail".
LSTATUS WINAPI FailingSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                               DWORD size) {
    // A registry value's name may be null, meaning the key's default value, and a std::wstring
    // must not be built from null.
    if (name && std::wstring(name) == L"Fail") return ERROR_ACCESS_DENIED;
    return RealSetValue(key, name, reserved, type, data, size);
}

/// Whether the disk FillingSetValue writes to is full by now.
bool& DiskFull() {
    // The replacement is called through a plain function pointer and gets no context, so the test
    // and FillingSetValue share this static. It keeps its value until someone assigns it.
    static bool full = false;
    return full;
}

/// RegSetValueExW on a disk that fills up at the value named "Fail": that
/// write and every one after it fail.
LSTATUS WINAPI FillingSetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                               DWORD size) {
    // The flag is set before it is tested, so the write of "Fail" is itself refused. Later writes
    // fail under other names too, including those meant to put old values back.
    if (name && std::wstring(name) == L"Fail") DiskFull() = true;
    if (DiskFull()) return ERROR_DISK_FULL;
    return RealSetValue(key, name, reserved, type, data, size);
}

bool KeyExists(const wchar_t* path) {
    return testing::KeyExists(HKEY_CURRENT_USER, WideToAnsi(path));
}

}  // namespace

TEST_CASE("a restore that fails on its second key leaves the registry as it was, keys included") {
    SavedRecentLists saved;
    // The list keys' parents: the editor's key and its maker's.
    const std::wstring fileList = kRecentFileListKeyW;
    const std::wstring editor = fileList.substr(0, fileList.rfind(L'\\'));
    const std::wstring maker = editor.substr(0, editor.rfind(L'\\'));
    struct Case {
        const char* what;
        bool parentsPresent;
        ListsSnapshot now;
    };
    const ListsSnapshot absent{};
    const std::vector<Case> cases = {
        {"the editor's and the maker's keys absent", false, absent},
        {"the parents present, both lists absent", true, absent},
        {"the file list present", true, Lists({Text(L"File1", L"C:\\now.txt")}, {})},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        WriteLists(CurrentUser(), ListsSnapshot{}, KeyLifetime::Persistent);
        if (!c.parentsPresent) {
            // Only when nothing else lives there: the prefix's other keys are not this test's.
            for (const auto& entry : testing::ReadStoredTree(HKEY_CURRENT_USER, WideToAnsi(maker))) {
                const std::string& name = entry.first;
                REQUIRE_MESSAGE(name.ends_with("\\<key>"),
                                "expected nothing but empty keys below "
                                "HKEY_CURRENT_USER\\"
                                    << Utf8(maker) << ", got " << name);
            }
            zvk::ZRegistry::DeleteSubKey(HKEY_CURRENT_USER, editor.c_str());
            zvk::ZRegistry::DeleteSubKey(HKEY_CURRENT_USER, maker.c_str());
            REQUIRE_FALSE(KeyExists(maker.c_str()));
        } else {
            WriteKey(CurrentUser(), editor.c_str(), KeySnapshot{true, {}}, KeyLifetime::Persistent);
        }
        if (c.now.files.present) SetList(kRecentFileListKeyW, c.now.files.values);
        const ListsSnapshot now = ReadRealLists();
        const ListsSnapshot wanted = Lists({Text(L"File1", L"C:\\saved.txt")}, {Text(L"Fail", L"C:\\x")});

        std::string message;
        std::string japanese;
        {
            const testing::ScopedImportPatch patch(GetModuleHandleW(nullptr), "ADVAPI32.dll",
                                                   "RegSetValueExW",
                                                   reinterpret_cast<void*>(&FailingSetValue));
            try {
                ReplaceLists(CurrentUser(), now, wanted);
            } catch (const ChangedThenFailed& error) {
                FAIL_CHECK("expected everything put back, got " << error.what());
            } catch (const HostFailure& error) {
                message = FailureText(error, Language::English);
                japanese = FailureText(error, Language::Japanese);
            }
        }
        CHECK_MESSAGE(message.starts_with("restoring the recent folder list failed: cannot write \"Fail\""),
                      "got " << message);
        CHECK_MESSAGE(message.ends_with("nothing was changed"), "got " << message);
        // The same in Japanese, each part of it: the list, the value and key, the ending.
        const std::string key = "HKEY_CURRENT_USER\\" + Utf8(kRecentFolderListKeyW);
        CHECK_MESSAGE(japanese.starts_with("最近使ったフォルダーの一覧を元に戻せませんでした: " + key +
                                           " の \"Fail\" を書き込めません: "),
                      "got " << japanese);
        CHECK_MESSAGE(japanese.ends_with("。変更した内容は元に戻したため、何も変更されていません"),
                      "got " << japanese);
        CHECK_MESSAGE(ReadRealLists() == now, "expected both lists as they were");
        CHECK_MESSAGE(KeyExists(maker.c_str()) == c.parentsPresent,
                      "expected " << Utf8(maker) << " as it was");
        CHECK_MESSAGE(KeyExists(editor.c_str()) == c.parentsPresent, "expected the editor's key as it was");
    }
}

TEST_CASE("a restore whose putting back fails too says the lists were left changed") {
    SavedRecentLists saved;
    SetLists(Lists({Text(L"File1", L"C:\\now.txt")}, {}));
    const ListsSnapshot now = ReadRealLists();
    const ListsSnapshot wanted = Lists({Text(L"File1", L"C:\\saved.txt")}, {Text(L"Fail", L"C:\\x")});
    // The flag outlives a test. Left true, it would make the very first write fail, before
    // anything had changed, and the case under test would not arise.
    DiskFull() = false;
    std::string message;
    {
        const testing::ScopedImportPatch patch(GetModuleHandleW(nullptr), "ADVAPI32.dll", "RegSetValueExW",
                                               reinterpret_cast<void*>(&FillingSetValue));
        try {
            // File1 becomes C:\saved.txt, then "Fail" fills the disk, and writing C:\now.txt back
            // to File1 is refused too.
            ReplaceLists(CurrentUser(), now, wanted);
        } catch (const ChangedThenFailed& error) {
            message = error.what();
        } catch (const HostFailure& error) {
            FAIL_CHECK("expected the lists said to be changed, got " << error.what());
        }
    }
    CHECK_MESSAGE(message.find("putting the lists back as they were failed too") != std::string::npos,
                  "got " << message);
    // 112 is ERROR_DISK_FULL, the code FillingSetValue returns.
    CHECK_MESSAGE(message.find("(error 112)") != std::string::npos, "expected the reason, got " << message);
    // The change the message speaks of: the file list holds the backup's entry.
    const ListsSnapshot after = ReadRealLists();
    const zvk::ZNamedValue* entry = after.files.Find(L"File1");
    // A null entry means File1 is gone, so it is tested before being dereferenced. The inner
    // parentheses are needed because doctest cannot take an && expression apart.
    CHECK_MESSAGE((entry && SameData(*entry, Text(L"File1", L"C:\\saved.txt"))),
                  "expected File1 as restored");
}

TEST_CASE("registry errors name the root they touch, the preview copy as well as HKEY_CURRENT_USER") {
    // This is only the label carried beside the handle in ListsRoot. No key of that name is
    // created here; the messages must repeat the label whatever key the handle belongs to.
    const std::wstring name = L"HKEY_CURRENT_USER\\Software\\Lumvane\\Preview-1-1";
    const std::string key = Utf8(name) + "\\" + Utf8(kRecentFileListKeyW);
    // Reading: a handle no key has.
    std::string read;
    try {
        ReadLists(ListsRoot{reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x7ff0)), name});
    } catch (const HostFailure& error) {
        read = error.what();
    }
    // If nothing was thrown, the text is still empty and this check fails as well.
    CHECK_MESSAGE(read.starts_with("cannot read " + key + ": "), "got " << read);

    // Writing: a list key below a stand-in root whose access list lets it be read, not written.
    const wchar_t* scratch = L"Software\\LumvaneRootNameTest";
    // Removes what an interrupted earlier run may have left, including a key still under the
    // restricted access list.
    zvk::ZRegistry::DeleteTree(HKEY_CURRENT_USER, scratch);
    zvk::ZRegistry root;
    REQUIRE(zvk::ZRegistry::CreateSubKey(HKEY_CURRENT_USER, scratch, KEY_ALL_ACCESS, root, nullptr,
                                         REG_OPTION_VOLATILE) == ERROR_SUCCESS);
    zvk::ZRegistry guarded;
    REQUIRE(zvk::ZRegistry::CreateSubKey(root.Handle(), kRecentFileListKeyW, KEY_ALL_ACCESS, guarded, nullptr,
                                         REG_OPTION_VOLATILE) == ERROR_SUCCESS);
    // Replaces the access list of the list key. Rights are checked when a key is opened, so the
    // handle already held keeps full access while later opens are held to the new list. The
    // descriptor is allocated by the conversion and must be freed with LocalFree.
    const auto setAccess = [&](const char* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        REQUIRE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor,
                                                                     nullptr));
        CHECK(RegSetKeySecurity(guarded.Handle(), DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS);
        LocalFree(descriptor);
    };
    // Everyone gets key read and the right to change the access list, with nothing inherited from
    // above. Setting a value is not among those rights.
    setAccess("D:P(A;;KRWD;;;WD)");
    std::string written;
    try {
        // The key exists already, so creating it amounts to opening it for writing, and that is
        // the step refused.
        WriteKey(ListsRoot{root.Handle(), name}, kRecentFileListKeyW,
                 KeySnapshot{true, {Text(L"File1", L"C:\\a")}}, KeyLifetime::Volatile);
    } catch (const HostFailure& error) {
        written = error.what();
    }
    // Full access returns before the clean-up, or the key could not be deleted. The handles are
    // closed first because a deleted key lingers while one is open.
    setAccess("D:P(A;;KA;;;WD)");
    guarded.Close();
    root.Close();
    zvk::ZRegistry::DeleteTree(HKEY_CURRENT_USER, scratch);
    CHECK_MESSAGE(written.starts_with("cannot create the key in " + key + ": "), "got " << written);
}
