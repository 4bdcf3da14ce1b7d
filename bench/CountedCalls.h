#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace bench {

/// The platform calls the cleaning work is made of.
enum class PlatformCall {
    ValueProbe,      ///< RegQueryValueExW that got only the size: no buffer, or one too small
    ValueRead,       ///< RegQueryValueExW that read the value (or found it missing)
    AttributeQuery,  ///< GetFileAttributesW
    ValueWrite,      ///< RegSetValueExW
    ValueDelete,     ///< RegDeleteValueW
    KeyOpen,         ///< RegOpenKeyExW
    KeyClose,        ///< RegCloseKey
    DriveType,       ///< GetDriveTypeW
    ChangeNotify,    ///< RegNotifyChangeKeyValue
};
inline constexpr int kPlatformCallKinds = 9;

/// How often one kind of call was made and the counter ticks spent inside it.
struct CallTally {
    long long calls = 0;
    long long ticks = 0;
};

/// Counts and times the calls one loaded module makes to the functions above,
/// for the object's lifetime, by pointing its import address table at
/// counting stand-ins that pass every call on unchanged. The module's code is
/// not touched. One at a time per process.
class CountedCalls {
public:
    explicit CountedCalls(HMODULE module);
    ~CountedCalls();
    CountedCalls(const CountedCalls&) = delete;
    CountedCalls& operator=(const CountedCalls&) = delete;

    CallTally Tally(PlatformCall call) const;

    /// The counted functions the module does not import (so never calls).
    const std::vector<std::string>& NotImported() const noexcept { return _notImported; }

private:
    struct Patch {
        void** slot;
        void* original;
    };

    std::vector<Patch> _patches;
    std::vector<std::string> _notImported;
};

}  // namespace bench
