#include "LoadedModule.h"

#include <stdexcept>

namespace bench {

LoadedModule::LoadedModule(const std::string& path) : _path(path), _module(LoadLibraryA(path.c_str())) {
    if (!_module)
        throw std::runtime_error("loading " + path + " failed with error " + std::to_string(GetLastError()));
}

LoadedModule::~LoadedModule() {
    FreeLibrary(_module);
}

FARPROC LoadedModule::Export(const char* name) const {
    const FARPROC address = GetProcAddress(_module, name);
    if (!address) throw std::runtime_error(_path + " does not export " + name);
    return address;
}

std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    const std::string program(path, length);
    return program.substr(0, program.find_last_of('\\'));
}

long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        throw std::runtime_error(path + " is missing (error " + std::to_string(GetLastError()) + ")");
    }
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace bench
