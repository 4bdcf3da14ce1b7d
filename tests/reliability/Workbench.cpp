#include "Workbench.h"

#include <doctest.h>

#include <windows.h>

#include <vector>

namespace reliability {

Workbench::Workbench() {
    for (const char* file : {"a.txt", "b.txt", "c.txt", kJapaneseName, "cwd\\ab", "cwd\\e"})
        _folder.MakeFile(file);
    for (const char* folder : {"d1", "d2", "d3", "reports"}) _folder.MakeFolder(folder);
    _workingFolder = _folder.Join("cwd");
    _reports = _folder.Join("reports");
}

Workbench::~Workbench() {
    for (const std::wstring& file : _longFiles) DeleteFileW(file.c_str());
}

std::string Workbench::MakeFileOfPathLength(std::size_t length) {
    std::string path = _folder.Join("long" + std::to_string(length) + "-");
    REQUIRE_MESSAGE(path.size() < length, "expected the temporary folder's path shorter than " << length);
    path.append(length - path.size(), 'x');

    const int wideLength = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<std::size_t>(wideLength));
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), wideLength);
    const std::wstring longForm = L"\\\\?\\" + std::wstring(wide.data());
    HANDLE file = CreateFileW(longForm.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE_MESSAGE(file != INVALID_HANDLE_VALUE,
                    "creating a file with a " << length << "-character path: error " << GetLastError());
    CloseHandle(file);
    _longFiles.push_back(longForm);
    return path;
}

ChildOutcome Workbench::Run(const Scratch& scratch, const FaultPlan& plan) const {
    return RunChild(scratch.Path(), plan, _workingFolder, _reports);
}

}  // namespace reliability
