// Bad usage, a module that cannot be driven and a backup that cannot be
// written: the documented exit codes and messages, and nothing changed.

#include "RecentListKeys.h"
#include "RecentListsFixture.h"
#include "TempFolder.h"
#include "text/TextConversion.h"
#include "ToolProcess.h"

#include <windows.h>

#include <doctest.h>

#include <string>
#include <vector>

using namespace hosttest;

TEST_CASE("bad usage ends with exit 2, a short usage and the reason last, and --help with exit 0") {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"list", "extra"}, "unexpected argument \"extra\" after list"},
        {{"restore", "a.reg", "b.reg"}, "unexpected argument \"b.reg\" after restore"},
        {{"--plugin"}, "--plugin needs a path"},
        {{"list", "--backups"}, "--backups needs a path"},
        {{"--colour", "list"}, "unknown option --colour"},
        {{"--keep", "3", "list", "--keep", "4"}, "--keep is given twice"},
        {{"restore", "--force", "--force"}, "--force is given twice"},
        {{"--backups", "a", "--backups", "b", "run"}, "--backups is given twice"},
        {{"list", "--\x1b[2J"}, "unknown option --<1b>[2J"},
    };
    for (const Case& c : cases) {
        INFO(c.message);
        const ToolResult result = RunTool(c.arguments);
        CHECK_EXIT(result, 2);
        const std::string expected =
            "usage: lumvane-host [--plugin PATH] [--backups DIR] [--keep N] [--force] [--lang ja|en] "
            "COMMAND\n"
            "commands: info, list, run, restore [FILE]; \"lumvane-host --help\" tells more\n"
            "lumvane-host: " +
            std::string(c.message) + "\n";
        CHECK_MESSAGE(result.err == expected, "expected stderr\n" << expected << "got\n" << result.err);
        CHECK_MESSAGE(result.out.empty(), "expected nothing on stdout, got " << result.out);
    }

    const ToolResult help = RunTool({"--help"});
    CHECK_EXIT(help, 0);
    CHECK(help.out.starts_with(
        "usage: lumvane-host [--plugin PATH] [--backups DIR] [--keep N] [--force] [--lang ja|en] COMMAND\n"));
    CHECK(help.out.find("  restore [FILE]") != std::string::npos);
    CHECK(help.out.find("4 the lists were changed, then a step failed") != std::string::npos);
    CHECK(help.err.empty());
}

TEST_CASE("a module that cannot be loaded or lacks an export: exit 1 naming it, nothing changed") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    // The list needs an entry: with an empty one, the comparison after the runs could not show
    // that something had been removed.
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone.txt")});
    const ListsSnapshot before = ReadRealLists();
    // The name is Japanese, in the ANSI code page, and no such file is made. The expected message
    // has it in UTF-8, so the conversion of the path is tested along with the failure.
    const std::string notThere = folder.Join(Ansi("ない.dll"));
    // This file exists, so the failure is about its content and not about a missing path.
    const std::string notAModule = folder.MakeFile("text.dll");
    const std::string partial = testing::ProgramFolder() + "\\host_partial_plugin.dll";

    struct Case {
        const char* what;
        std::string module;
        std::string message;
    };
    // Messages are compared by their beginning only, so whatever reason follows the colon in the
    // first row is left open.
    const std::vector<Case> cases = {
        {"no such file", notThere, "cannot load the plug-in module " + AnsiAsUtf8(notThere) + ": "},
        {"not a module", notAModule,
         "cannot load the plug-in module " + AnsiAsUtf8(notAModule) +
             ": it is not a DLL this program can load"},
        {"an export missing", partial,
         "the plug-in module " + AnsiAsUtf8(partial) + " does not export PlugInProc"},
    };
    for (const Case& c : cases) {
        // Three modules times three commands make nine runs, and each must stop at the module
        // before it touches lists or backups.
        for (const char* command : {"info", "list", "run"}) {
            INFO(c.what);
            INFO(command);
            std::vector<std::string> arguments = {"--plugin", c.module, command};
            // Given to info or list, the option would be a usage error and end with 2, not the 1
            // expected below.
            if (std::string(command) == "run")
                arguments.insert(arguments.end(), {"--backups", folder.Join("backups")});
            const ToolResult result = RunTool(arguments);
            CHECK_EXIT(result, 1);
            CHECK_MESSAGE(result.err.starts_with("lumvane-host: " + c.message),
                          "expected stderr to begin\nlumvane-host: " << c.message << "\ngot\n"
                                                                     << result.err);
            CHECK_MESSAGE(ReadRealLists() == before, "expected the lists untouched");
            CHECK_MESSAGE(BackupFiles(folder.Join("backups"), "recent-lists").empty(),
                          "expected no backup written");
        }
    }
}

TEST_CASE("run changes nothing when its backup cannot be written") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    // Both lists are filled, so a change to either would show. Two entries share one path, so a
    // lost duplicate would show too.
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone.txt"), Text(L"File2", L"C:\\gone.txt")});
    SetList(kRecentFolderListKeyW, {Text(L"File1", L"C:\\gone-folder")});
    const ListsSnapshot before = ReadRealLists();
    // A folder can't be made inside a file.
    const std::string blocked = folder.MakeFile("blocker") + "\\backups";

    const ToolResult result = RunTool({"run", "--backups", blocked});
    CHECK_EXIT(result, 1);
    CHECK_MESSAGE(
        result.err.starts_with("lumvane-host: cannot create the backup folder " + AnsiAsUtf8(blocked)),
        "got " << result.err);
    // The message must say both what failed and that the lists are as they were; the next check
    // holds it to that.
    CHECK_MESSAGE(result.err.find("nothing was changed") != std::string::npos, "got " << result.err);
    CHECK_MESSAGE(ReadRealLists() == before, "expected the lists untouched");
    CHECK_MESSAGE(result.out.empty(), "expected nothing on stdout, got " << result.out);
}

TEST_CASE(
    "a module of the other width: exit 1 saying so and naming the lumvane-host to use, nothing changed") {
    SavedRecentLists saved;
    testing::TempFolder folder;
    SetList(kRecentFileListKeyW, {Text(L"File1", L"C:\\gone.txt")});
    const ListsSnapshot before = ReadRealLists();

    // The built module with the other width's machine in its header: the
    // tool reads the header before it asks the loader, whose own answer
    // ("not a valid Win32 application") would not say what is wrong.
    std::vector<char> image;
    {
        HANDLE file = CreateFileA(ModulePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  0, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        // Passing null for the high half of the size is enough for a module well below 4 GB.
        image.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        const BOOL ok = ReadFile(file, image.data(), static_cast<DWORD>(image.size()), &read, nullptr);
        CloseHandle(file);
        // ReadFile can succeed with fewer bytes than asked for, so the count is checked too. The
        // handle is already closed, because a failing REQUIRE leaves the test at once.
        REQUIRE((ok && read == image.size()));
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    // e_lfanew is the offset of the four-byte PE signature, and the file header comes right after
    // it. With e_lfanew at 0xF0, the header starts at 0xF4.
    auto* header = reinterpret_cast<IMAGE_FILE_HEADER*>(image.data() + dos->e_lfanew + sizeof(DWORD));
    struct Width {
        WORD machine;
        const char* bits;
        const char* folder;
    };
#ifdef _WIN64
    // The test's own build decides which width counts as its own. The strings are the words the
    // message uses for the width and for the release folder.
    const Width own = {IMAGE_FILE_MACHINE_AMD64, "64", "x64"}, other = {IMAGE_FILE_MACHINE_I386, "32", "x86"};
#else
    const Width own = {IMAGE_FILE_MACHINE_I386, "32", "x86"}, other = {IMAGE_FILE_MACHINE_AMD64, "64", "x64"};
#endif
    // Confirms that the offset led to the real header and that the module matches this build,
    // before the field is overwritten.
    REQUIRE(header->Machine == own.machine);
    // Changes the copy in memory only; the built module on disk stays as it is for other tests.
    header->Machine = other.machine;
    // Starts in mid-sentence because each copy's displayed path is put in front. A 64-bit build
    // expects "is a 32-bit module, and this lumvane-host is 64-bit".
    const std::string expected =
        std::string(" is a ") + other.bits + "-bit module, and this lumvane-host is " + own.bits +
        "-bit: a program loads only modules of its own width; use the " + other.bits +
        "-bit lumvane-host.exe (the release's " + other.folder + " folder) for it; nothing was changed\n";
    // A name with a right-to-left override, which would turn the rest of the line around, is shown escaped.
    const std::wstring plainCopy = AnsiToWide(folder.Join("Lumvane.dll"));
    // A hex escape runs on for as long as hex digits follow; "g" is not one, so it ends at 202E.
    // The path is wide because ANSI code pages have no such character.
    const std::wstring bidiCopy = AnsiToWide(folder.Path()) + L"\\Lumvane\x202Egnp.dll";
    struct Copy {
        std::wstring path;
        std::string shown;
    };
    const std::vector<Copy> copies = {{plainCopy, AnsiAsUtf8(folder.Join("Lumvane.dll"))},
                                      {bidiCopy, AnsiAsUtf8(folder.Path()) + "\\Lumvane<U+202E>gnp.dll"}};
    for (const Copy& copy : copies) {
        // CREATE_NEW fails if the file is already there, so the bytes tested are certain to be the
        // ones written here.
        HANDLE file = CreateFileW(copy.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        DWORD written = 0;
        const BOOL ok = WriteFile(file, image.data(), static_cast<DWORD>(image.size()), &written, nullptr);
        CloseHandle(file);
        REQUIRE((ok && written == image.size()));
    }

    for (const Copy& copy : copies) {
        for (const wchar_t* command : {L"info", L"list", L"run"}) {
            INFO(copy.shown << " " << Utf8(command));
            std::vector<std::wstring> arguments = {L"--plugin", copy.path, command};
            // Only run uses a backup folder; the others refuse the option.
            if (std::wstring(command) == L"run")
                arguments.insert(arguments.end(), {L"--backups", AnsiToWide(folder.Join("backups"))});
            // The wide form is needed for the second copy: its name could not pass through ANSI
            // arguments unchanged.
            const ToolResult result = RunToolWide(arguments);
            CHECK_EXIT(result, 1);
            const std::string message = "lumvane-host: the plug-in module " + copy.shown + expected;
            CHECK_MESSAGE(result.err == message, "expected stderr\n" << message << "got\n" << result.err);
            CHECK_MESSAGE(result.out.empty(), "expected nothing on stdout, got " << result.out);
        }
    }
    // The temporary folder's own clean-up reads names in the ANSI code page.
    DeleteFileW(bidiCopy.c_str());
    // One comparison covers all six runs, since each of them has to leave the lists alone.
    CHECK_MESSAGE(ReadRealLists() == before, "expected the lists untouched");
    CHECK_MESSAGE(BackupFiles(folder.Join("backups"), "recent-lists").empty(), "expected no backup written");
}
