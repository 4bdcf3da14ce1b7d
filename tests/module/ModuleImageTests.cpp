// The loaded module's image: its width, the oldest Windows it claims, what it
// imports and what it exports.

#include "ImportTable.h"
#include "LumvaneModule.h"
#include "TempFolder.h"

#include <doctest.h>

#include <cstdio>
#include <fstream>
#include <ios>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using testing::LumvaneModule;

namespace {

template <typename T>
const T* At(HMODULE module, DWORD offset) {
    return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(module) + offset);
}

const IMAGE_NT_HEADERS& NtHeaders(const void* image) {
    const auto* dos = static_cast<const IMAGE_DOS_HEADER*>(image);
    return *reinterpret_cast<const IMAGE_NT_HEADERS*>(static_cast<const BYTE*>(image) + dos->e_lfanew);
}

const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int entry) {
    return NtHeaders(module).OptionalHeader.DataDirectory[entry];
}

// This test program's own width: the module it loads must be built for it.
#ifdef _WIN64
constexpr WORD kMachine = IMAGE_FILE_MACHINE_AMD64;
constexpr WORD kMagic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
#else
constexpr WORD kMachine = IMAGE_FILE_MACHINE_I386;
constexpr WORD kMagic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
#endif

/// A file's bytes, for the headers of a program this test does not load.
std::vector<char> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    REQUIRE_MESSAGE(file.good(), "expected to open " << path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// "0x0160": doctest's messages take no stream manipulators.
std::string HexWord(WORD value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

/// The module as the editor loads it and the tool as stored: the two images
/// whose headers the release promises things of.
class BuiltImages {
public:
    struct Image {
        std::string what;
        const IMAGE_NT_HEADERS& headers;
    };

    BuiltImages() : _tool(FileBytes(testing::ProgramFolder() + "\\lumvane-host.exe")) {
        REQUIRE(_tool.size() > 1024);
    }
    std::vector<Image> All() const {
        return {{"Lumvane.dll", NtHeaders(_module.Handle())}, {"lumvane-host.exe", NtHeaders(_tool.data())}};
    }

private:
    LumvaneModule _module;
    std::vector<char> _tool;
};

}  // namespace

TEST_CASE("the module and the tool are built for this width and claim the oldest Windows they run on") {
    const BuiltImages images;
    const std::vector<BuiltImages::Image> cases = images.All();
    for (const BuiltImages::Image& c : cases) {
        CAPTURE(c.what);
        const IMAGE_FILE_HEADER& file = c.headers.FileHeader;
        const IMAGE_OPTIONAL_HEADER& optional = c.headers.OptionalHeader;
        CHECK_MESSAGE(file.Machine == kMachine,
                      "expected machine 0x" << std::hex << kMachine << ", got 0x" << file.Machine);
        CHECK_MESSAGE(optional.Magic == kMagic,
                      "expected optional header 0x" << std::hex << kMagic << ", got 0x" << optional.Magic);
        // The version CMakeLists.txt states, in both fields Windows reads.
        const std::string expected =
            std::to_string(LUMVANE_MIN_WINDOWS_MAJOR) + "." + std::to_string(LUMVANE_MIN_WINDOWS_MINOR);
        const std::string system = std::to_string(optional.MajorOperatingSystemVersion) + "." +
                                   std::to_string(optional.MinorOperatingSystemVersion);
        const std::string subsystem = std::to_string(optional.MajorSubsystemVersion) + "." +
                                      std::to_string(optional.MinorSubsystemVersion);
        CHECK_MESSAGE(system == expected,
                      "expected operating-system version " << expected << ", got " << system);
        CHECK_MESSAGE(subsystem == expected,
                      "expected subsystem version " << expected << ", got " << subsystem);
    }
}

TEST_CASE("the module and the tool ask for ASLR and DEP, with high-entropy addresses on x64") {
    const BuiltImages images;
    const std::vector<BuiltImages::Image> cases = images.All();
#ifdef _WIN64
    constexpr WORD kHardening = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT |
                                IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA;
#else
    constexpr WORD kHardening = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
#endif
    for (const BuiltImages::Image& c : cases) {
        CAPTURE(c.what);
        const WORD flags = c.headers.OptionalHeader.DllCharacteristics;
        CHECK_MESSAGE((flags & kHardening) == kHardening,
                      "expected the flags " << HexWord(kHardening) << " set, got " << HexWord(flags));
        // ASLR needs the relocations to move the image; a stripped table would make the flag a lie.
        const DWORD relocations =
            c.headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC].Size;
        CHECK_MESSAGE(relocations > 0, "expected a relocation table, got none");
        CHECK_MESSAGE((c.headers.FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED) == 0,
                      "expected relocations kept, got them stripped");
    }
}

TEST_CASE("the module imports from the system's own DLLs only") {
    LumvaneModule module;
    const std::set<std::string> allowed = {"KERNEL32.DLL", "USER32.DLL", "ADVAPI32.DLL", "MSVCRT.DLL"};
    std::vector<std::string> imported = testing::ImportedModuleNames(module.Handle());
    REQUIRE_FALSE(imported.empty());
    for (std::string& name : imported) {
        CharUpperA(name.data());
        CHECK_MESSAGE(allowed.contains(name),
                      "expected imports from KERNEL32, USER32, ADVAPI32 and msvcrt only, got " << name);
    }
    CHECK_MESSAGE(imported.size() == std::set<std::string>(imported.begin(), imported.end()).size(),
                  "expected each DLL once in the import table, got a repeat");

    const IMAGE_DATA_DIRECTORY& delayed = Directory(module.Handle(), IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
    CHECK_MESSAGE(delayed.VirtualAddress == 0,
                  "expected no delay-loaded imports, got a table at " << delayed.VirtualAddress);
}

TEST_CASE("the module imports exactly the registry and window calls its code makes") {
    // The command works on the lists in UTF-16 and opens them for values
    // only, watched for other writers while it judges them; the exports
    // answer the editor with narrow texts converted from the resources as
    // stored (LoadStringW), and ask the uninstall question wide (MessageBoxW),
    // as stored, whatever the ANSI code page. A call beyond
    // these (a narrow registry call, a key made or enumerated) is code the
    // module carries without needing it. Kernel32 is left out: the C and C++
    // runtimes linked in import from it for their own ends.
    LumvaneModule module;
    struct Case {
        const char* dll;
        std::set<std::string> functions;
    };
    const Case cases[] = {
        {"ADVAPI32.dll",
         {"RegCloseKey", "RegDeleteValueW", "RegNotifyChangeKeyValue", "RegOpenKeyExW", "RegQueryValueExW",
          "RegSetValueExW"}},
        {"USER32.dll", {"LoadStringW", "MessageBoxW", "SendMessageA"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.dll);
        const std::vector<std::string> imported = testing::ImportedFunctionNames(module.Handle(), c.dll);
        const std::set<std::string> functions(imported.begin(), imported.end());
        for (const std::string& function : functions) {
            CHECK_MESSAGE(c.functions.contains(function), "expected no import of " << function);
        }
        for (const std::string& function : c.functions) {
            CHECK_MESSAGE(functions.contains(function), "expected an import of " << function << ", got none");
        }
    }
}

TEST_CASE("the module exports exactly the seven functions, by plain name, ordinals 1 to 7") {
    LumvaneModule module;
    const IMAGE_DATA_DIRECTORY& directory = Directory(module.Handle(), IMAGE_DIRECTORY_ENTRY_EXPORT);
    REQUIRE(directory.VirtualAddress != 0);
    const auto* exports = At<IMAGE_EXPORT_DIRECTORY>(module.Handle(), directory.VirtualAddress);

    const char* const expected[] = {"OnCommand",          "QueryStatus", "OnEvents",  "GetMenuTextID",
                                    "GetStatusMessageID", "GetBitmapID", "PlugInProc"};
    CHECK_MESSAGE(exports->Base == 1u, "expected ordinal base 1, got " << exports->Base);
    CHECK_MESSAGE(exports->NumberOfFunctions == 7u,
                  "expected 7 functions, got " << exports->NumberOfFunctions);
    REQUIRE_MESSAGE(exports->NumberOfNames == 7u, "expected 7 names, got " << exports->NumberOfNames);

    const auto* names = At<DWORD>(module.Handle(), exports->AddressOfNames);
    const auto* ordinals = At<WORD>(module.Handle(), exports->AddressOfNameOrdinals);
    const auto* functions = At<DWORD>(module.Handle(), exports->AddressOfFunctions);
    std::set<std::string> seen;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        const std::string name = At<char>(module.Handle(), names[i]);
        const DWORD ordinal = exports->Base + ordinals[i];
        CAPTURE(name);
        seen.insert(name);
        bool known = false;
        for (DWORD k = 0; k < 7; ++k) {
            if (name != expected[k]) continue;
            known = true;
            CHECK_MESSAGE(ordinal == k + 1, "expected ordinal " << k + 1 << ", got " << ordinal);
        }
        CHECK_MESSAGE(known, "expected one of the seven names, got " << name);
        // Code, not a forwarder into another DLL (whose address would lie inside the export directory).
        const DWORD address = functions[ordinals[i]];
        CHECK_MESSAGE(
            (address < directory.VirtualAddress || address >= directory.VirtualAddress + directory.Size),
            "expected code, got a forwarder");
    }
    CHECK_MESSAGE(seen.size() == 7u, "expected seven different names, got " << seen.size());
}
