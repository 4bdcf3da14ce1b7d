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

}  // namespace

GeneratedPaths::GeneratedPaths(int capacity) : _capacity(capacity) {
    MakeFolder(_folder.Join("files"));
    MakeFolder(_folder.Join("folders"));
    for (int index = 0; index < capacity; ++index) {
        if (index % kNamesPerFolder == 0) {
            MakeFolder(Bucket(EntryKind::File, index));
            MakeFolder(Bucket(EntryKind::Folder, index));
        }
        MakeFile(Existing(EntryKind::File, index));
        MakeFolder(Existing(EntryKind::Folder, index));
    }
}

std::string GeneratedPaths::Bucket(EntryKind kind, int index) const {
    return _folder.Path() + (kind == EntryKind::File ? "\\files" : "\\folders") +
           Numbered("\\b%03d", index / kNamesPerFolder);
}

std::string GeneratedPaths::Existing(EntryKind kind, int index) const {
    return Bucket(kind, index) + Numbered(kind == EntryKind::File ? "\\note%05d.txt" : "\\work%05d", index);
}

std::string GeneratedPaths::Missing(EntryKind kind, int index) const {
    return Bucket(kind, index) + Numbered(kind == EntryKind::File ? "\\gone%05d.txt" : "\\left%05d", index);
}

}  // namespace bench
