#pragma once

#include <windows.h>

#include <string>

namespace bench {

/// Owns one LoadLibraryA reference to a module; throws std::runtime_error
/// when the module cannot be loaded.
class LoadedModule {
public:
    explicit LoadedModule(const std::string& path);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    HMODULE Handle() const noexcept { return _module; }

    /// The address of an export; throws std::runtime_error when it is missing.
    FARPROC Export(const char* name) const;

private:
    std::string _path;
    HMODULE _module;
};

/// The size of a file in bytes; throws std::runtime_error when it is missing.
long long FileSize(const std::string& path);

}  // namespace bench
