#pragma once

#include <windows.h>

#include <string>

namespace bench {

/// Redirects HKEY_CURRENT_USER of this process to a fresh volatile key with
/// RegOverridePredefKey, so the command and the floor clean lists of the
/// benchmark's own. The real HKEY_CURRENT_USER comes back and the scratch tree
/// goes when the object is destroyed. Throws std::runtime_error when the
/// redirection cannot be made.
class ScratchCurrentUser {
public:
    ScratchCurrentUser();
    ~ScratchCurrentUser();
    ScratchCurrentUser(const ScratchCurrentUser&) = delete;
    ScratchCurrentUser& operator=(const ScratchCurrentUser&) = delete;

    /// The scratch key: what HKEY_CURRENT_USER stands for while redirected.
    HKEY Key() const noexcept { return _scratch; }

    /// Points HKEY_CURRENT_USER at the scratch key again. The command closes
    /// its HKEY_CURRENT_USER wrapper on every run; redirecting before each run
    /// keeps every run on the scratch key whatever the platform makes of that.
    void Redirect() const;

private:
    std::string _path;
    HKEY _scratch = nullptr;
};

}  // namespace bench
