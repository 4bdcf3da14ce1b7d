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

long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        throw std::runtime_error(path + " is missing (error " + std::to_string(GetLastError()) + ")");
    }
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace bench
