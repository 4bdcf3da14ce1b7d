#include "Workbench.h"

#include <doctest.h>

#include <windows.h>

namespace reliability {

namespace {

std::wstring LongForm(const std::string& path) {
    return L"\\\\?\\" + FromUtf8(path);
}

}  // namespace

Workbench::Workbench() : _path(AnsiToUtf8(_folder.Path())) {
    for (const char* file : {"a.txt", "b.txt", "c.txt", kJapaneseName, "cwd\\ab", "cwd\\e"}) MakeFile(file);
    for (const char* folder : {"d1", "d2", "d3", "reports"}) MakeFolder(folder);
    _workingFolder = _folder.Join("cwd");
    _reports = _folder.Join("reports");
}

Workbench::~Workbench() {
    for (auto made = _made.rbegin(); made != _made.rend(); ++made) {
        if (!DeleteFileW(made->c_str())) RemoveDirectoryW(made->c_str());
    }
}

void Workbench::MakeParents(const std::string& path) {
    for (std::size_t slash = path.find('\\', _path.size() + 1); slash != std::string::npos;
         slash = path.find('\\', slash + 1)) {
        const std::wstring parent = LongForm(path.substr(0, slash));
        if (CreateDirectoryW(parent.c_str(), nullptr)) _made.push_back(parent);
    }
}

std::string Workbench::MakeFile(const std::string& relative) {
    std::string path = At(relative);
    MakeParents(path);
    const std::wstring longForm = LongForm(path);
    HANDLE file = CreateFileW(longForm.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE_MESSAGE(file != INVALID_HANDLE_VALUE,
                    "creating " << Printable(path) << ": error " << GetLastError());
    CloseHandle(file);
    _made.push_back(longForm);
    return path;
}

std::string Workbench::MakeFolder(const std::string& relative) {
    std::string path = At(relative);
    MakeParents(path + "\\");
    REQUIRE_MESSAGE(GetFileAttributesW(LongForm(path).c_str()) != INVALID_FILE_ATTRIBUTES,
                    "creating folder " << Printable(path) << ": error " << GetLastError());
    return path;
}

std::string Workbench::MakeFileOfPathLength(std::size_t length) {
    std::string path = At("long" + std::to_string(length) + "-");
    REQUIRE_MESSAGE(path.size() < length, "expected the temporary folder's path shorter than " << length);
    path.append(length - path.size(), 'x');
    return MakeFile(path.substr(_path.size() + 1));
}

ChildOutcome Workbench::Run(const Scratch& scratch, const FaultPlan& plan) const {
    return RunChild(scratch.Path(), plan, _workingFolder, _reports);
}

}  // namespace reliability
