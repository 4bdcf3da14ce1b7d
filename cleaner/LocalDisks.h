#pragma once

#include <string>

/// Which paths lie on a local fixed disk or RAM disk: those the command asks
/// about on its own thread, because their answers come at once. Everything
/// else absolute (a server's share, a network, removable or optical drive, a
/// letter of unknown type or with no volume) may keep a query waiting for the
/// network or for a drive to spin up, so it is asked elsewhere.
///
/// Asks GetDriveTypeW once per drive letter for the object's lifetime (one command).
class LocalDisks {
public:
    /// True for "X:\..." (also behind "\\?\" or "\\.\") on a fixed or RAM disk.
    bool Hold(const std::wstring& path);

private:
    enum class Kind : char { Unasked, Local, Elsewhere };
    Kind _letters[26] = {};
};
