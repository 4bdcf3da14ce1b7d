#include "GeneratedPaths.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

constexpr int kNamesPerFolder = 100;

std::string Numbered(const char* format, int number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

void MakeFolder(const std::string& path) {
    if (!CreateDirectoryA(path.c_str(), nullptr)) {
        throw std::runtime_error("creating " + path + " failed with error " + std::to_string(GetLastError()));
    }
}

void MakeFile(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("creating " + path + " failed with error " + std::to_string(GetLastError()));
    }
    CloseHandle(file);
}

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

}  // namespace

GeneratedPaths::GeneratedPaths(int capacity) : _capacity(capacity) {
    char temp[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp) throw std::runtime_error("GetTempPathA failed");
    _root = std::string(temp, length) + "lumvane-bench-" + std::to_string(GetCurrentProcessId());
    RemoveTree(_root);
    MakeFolder(_root);
    try {
        MakeFolder(_root + "\\files");
        MakeFolder(_root + "\\folders");
        for (int index = 0; index < capacity; ++index) {
            if (index % kNamesPerFolder == 0) {
                MakeFolder(Bucket(EntryKind::File, index));
                MakeFolder(Bucket(EntryKind::Folder, index));
            }
            MakeFile(Existing(EntryKind::File, index));
            MakeFolder(Existing(EntryKind::Folder, index));
        }
    } catch (...) {
        RemoveTree(_root);
        throw;
    }
}

GeneratedPaths::~GeneratedPaths() {
    RemoveTree(_root);
}

std::string GeneratedPaths::Bucket(EntryKind kind, int index) const {
    return _root + (kind == EntryKind::File ? "\\files" : "\\folders") +
           Numbered("\\b%03d", index / kNamesPerFolder);
}

std::string GeneratedPaths::Existing(EntryKind kind, int index) const {
    return Bucket(kind, index) + Numbered(kind == EntryKind::File ? "\\note%05d.txt" : "\\work%05d", index);
}

std::string GeneratedPaths::Missing(EntryKind kind, int index) const {
    return Bucket(kind, index) + Numbered(kind == EntryKind::File ? "\\gone%05d.txt" : "\\left%05d", index);
}

}  // namespace bench
