#include "TempFolder.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace testing {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(GetLastError()));
}

void MakeParents(const std::wstring& path) {
    for (std::size_t slash = path.find(L'\\', 3); slash != std::wstring::npos;
         slash = path.find(L'\\', slash + 1)) {
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    }
}

std::wstring Widened(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

}  // namespace

TempFolder::TempFolder() {
    static std::atomic<int> serial{0};
    char temp[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp) Fail("GetTempPathA");
    _path = std::string(temp, length) + "lumvane-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++serial);
    RemoveTree(_path);
    if (!CreateDirectoryA(_path.c_str(), nullptr)) Fail("creating " + _path);
}

TempFolder::~TempFolder() {
    RemoveTree(_path);
}

std::string TempFolder::MakeFile(const std::string& relative) const {
    MakeFile(Widened(relative));
    return Join(relative);
}

std::string TempFolder::MakeFolder(const std::string& relative) const {
    MakeFolder(Widened(relative));
    return Join(relative);
}

std::wstring TempFolder::Join(const std::wstring& relative) const {
    return Widened(_path) + L"\\" + relative;
}

std::wstring TempFolder::MakeFile(const std::wstring& relative) const {
    std::wstring path = Join(relative);
    MakeParents(path);
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("creating a file in " + _path);
    DWORD written = 0;
    WriteFile(file, "test", 4, &written, nullptr);
    CloseHandle(file);
    return path;
}

std::wstring TempFolder::MakeFolder(const std::wstring& relative) const {
    std::wstring path = Join(relative);
    MakeParents(path + L"\\");
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) Fail("creating a folder in " + _path);
    return path;
}

bool RemoveTree(const std::string& path) {
    return RemoveTree(Widened(path));
}

bool RemoveTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(path.c_str()) != FALSE;

    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return RemoveDirectoryW(path.c_str()) != FALSE;
}

std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\'));
}

}  // namespace testing
