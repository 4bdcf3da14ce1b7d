#include "TempFolder.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace testing {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": error " + std::to_string(GetLastError()));
}

void MakeParents(const std::string& path) {
    for (std::size_t slash = path.find('\\', 3); slash != std::string::npos;
         slash = path.find('\\', slash + 1)) {
        CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
    }
}

}  // namespace

TempFolder::TempFolder() {
    static std::atomic<int> serial{0};
    char temp[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp) Fail("GetTempPathA");
    _path = std::string(temp, length) + "lumvane-test-" + std::to_string(GetCurrentProcessId()) +
            "-" + std::to_string(++serial);
    RemoveTree(_path);
    if (!CreateDirectoryA(_path.c_str(), nullptr)) Fail("creating " + _path);
}

TempFolder::~TempFolder() { RemoveTree(_path); }

std::string TempFolder::MakeFile(const std::string& relative) const {
    std::string path = Join(relative);
    MakeParents(path);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("creating " + path);
    DWORD written = 0;
    WriteFile(file, "test", 4, &written, nullptr);
    CloseHandle(file);
    return path;
}

std::string TempFolder::MakeFolder(const std::string& relative) const {
    std::string path = Join(relative);
    MakeParents(path + "\\");
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) Fail("creating folder " + path);
    return path;
}

bool RemoveTree(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileA(path.c_str()) != FALSE;

    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..") RemoveTree(path + "\\" + name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return RemoveDirectoryA(path.c_str()) != FALSE;
}

std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\'));
}

}  // namespace testing
