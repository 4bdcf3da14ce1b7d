// lumvane-host.exe's own resources: a version block that names its width and
// matches the module's version, and an application manifest that runs it as
// the user and names every Windows from the oldest the release states.

#include "ModuleData.h"
#include "TempFolder.h"

#include <windows.h>

#include <doctest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::wstring ToolPath() {
    return testing::FromCodePage(testing::ProgramFolder() + "\\lumvane-host.exe", CP_ACP);
}

/// A file's version block, as the system's version functions read it.
std::vector<BYTE> VersionBlock(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    REQUIRE_MESSAGE(size > 0, "expected a version block, got error " << GetLastError());
    std::vector<BYTE> block(size);
    REQUIRE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    return block;
}

std::optional<std::wstring> Value(const std::vector<BYTE>& block, const std::wstring& query) {
    void* found = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), &found, &length) || !found) return std::nullopt;
    std::wstring text(static_cast<const wchar_t*>(found), length);
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

const VS_FIXEDFILEINFO& Fixed(const std::vector<BYTE>& block) {
    void* found = nullptr;
    UINT length = 0;
    REQUIRE(VerQueryValueW(block.data(), L"\\", &found, &length));
    REQUIRE(length >= sizeof(VS_FIXEDFILEINFO));
    return *static_cast<const VS_FIXEDFILEINFO*>(found);
}

#ifdef _WIN64
constexpr const wchar_t* kOwnWidth = L"(64-bit)";
constexpr const wchar_t* kOtherWidth = L"(32-bit)";
#else
constexpr const wchar_t* kOwnWidth = L"(32-bit)";
constexpr const wchar_t* kOtherWidth = L"(64-bit)";
#endif

}  // namespace

TEST_CASE("the tool's version block names its width and the module's version") {
    const std::vector<BYTE> tool = VersionBlock(ToolPath());
    const std::vector<BYTE> module = VersionBlock(testing::FromCodePage(testing::ModuleDataPath(), CP_ACP));

    const std::optional<std::wstring> description =
        Value(tool, L"\\StringFileInfo\\040904b0\\FileDescription");
    REQUIRE_MESSAGE(description.has_value(), "expected a FileDescription in English (040904b0), got none");
    CHECK_MESSAGE(description->find(kOwnWidth) != std::wstring::npos,
                  "expected the description to name this width, got " << testing::Shown(*description));
    CHECK_MESSAGE(
        description->find(kOtherWidth) == std::wstring::npos,
        "expected the description not to name the other width, got " << testing::Shown(*description));
    CHECK((Value(tool, L"\\StringFileInfo\\040904b0\\OriginalFilename") == L"lumvane-host.exe"));
    CHECK((Value(tool, L"\\StringFileInfo\\040904b0\\ProductName") == L"Lumvane"));

    // The same version as the module it drives, in the texts and the fixed part.
    const std::optional<std::wstring> moduleVersion =
        Value(module, L"\\StringFileInfo\\041104b0\\FileVersion");
    REQUIRE(moduleVersion.has_value());
    for (const wchar_t* key : {L"FileVersion", L"ProductVersion"}) {
        const std::optional<std::wstring> version =
            Value(tool, std::wstring(L"\\StringFileInfo\\040904b0\\") + key);
        CHECK_MESSAGE(version == moduleVersion, "expected " << testing::Shown(key) << " "
                                                            << testing::Shown(*moduleVersion) << ", got "
                                                            << (version ? testing::Shown(*version) : "none"));
    }
    const VS_FIXEDFILEINFO& toolFixed = Fixed(tool);
    const VS_FIXEDFILEINFO& moduleFixed = Fixed(module);
    CHECK(toolFixed.dwFileVersionMS == moduleFixed.dwFileVersionMS);
    CHECK(toolFixed.dwFileVersionLS == moduleFixed.dwFileVersionLS);
    CHECK(toolFixed.dwProductVersionMS == moduleFixed.dwProductVersionMS);
    CHECK_MESSAGE(toolFixed.dwFileType == static_cast<DWORD>(VFT_APP),
                  "expected file type 1 (a program), got " << toolFixed.dwFileType);
}

TEST_CASE("the tool's manifest runs it as the user, on every Windows from the oldest the release states") {
    HMODULE tool = LoadLibraryExW(ToolPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    REQUIRE_MESSAGE(tool != nullptr, "expected to map lumvane-host.exe, got error " << GetLastError());
    HRSRC found = FindResourceW(tool, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    REQUIRE_MESSAGE(found != nullptr, "expected manifest 1, got none");
    const char* data = static_cast<const char*>(LockResource(LoadResource(tool, found)));
    const std::string manifest(data, SizeofResource(tool, found));
    FreeLibrary(tool);

    CHECK(manifest.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    CHECK(manifest.find("</assembly>") != std::string::npos);
    CHECK(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>") !=
          std::string::npos);
    // The oldest first: it must be the one the headers claim (6.0).
    static_assert(LUMVANE_MIN_WINDOWS_MAJOR == 6 && LUMVANE_MIN_WINDOWS_MINOR == 0,
                  "the manifest's oldest supportedOS is Windows Vista; change it with the stated minimum");
    const char* const windows[] = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    std::size_t at = 0;
    for (const char* id : windows) {
        CAPTURE(id);
        const std::size_t next = manifest.find(std::string("<supportedOS Id=\"") + id + "\"/>");
        CHECK_MESSAGE(next != std::string::npos, "expected the manifest to name it, got\n" << manifest);
        CHECK_MESSAGE((next == std::string::npos || next >= at), "expected the versions oldest first");
        if (next != std::string::npos) at = next;
    }
    std::size_t count = 0;
    for (std::size_t i = manifest.find("<supportedOS"); i != std::string::npos;
         i = manifest.find("<supportedOS", i + 1))
        ++count;
    CHECK_MESSAGE(count == 5u, "expected five supportedOS entries, got " << count);
}
