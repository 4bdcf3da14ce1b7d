#pragma once

#include "ZRegistry.h"

#include <windows.h>

#include <string>

namespace testing {

/// Redirects HKEY_CURRENT_USER of this process to a fresh volatile key
/// (RegOverridePredefKey), so code that opens HKCU paths works in a scratch
/// tree. Restores the real HKCU and removes the scratch tree when destroyed.
/// One at a time per process. Throws std::runtime_error when the redirection
/// cannot be made; free of any test framework, so the benchmark uses it too.
class RedirectedCurrentUser {
public:
    RedirectedCurrentUser();
    ~RedirectedCurrentUser();
    RedirectedCurrentUser(const RedirectedCurrentUser&) = delete;
    RedirectedCurrentUser& operator=(const RedirectedCurrentUser&) = delete;

    /// The scratch key's path below the real HKEY_CURRENT_USER.
    const std::string& ScratchPath() const noexcept { return _path; }
    /// The scratch key: what HKEY_CURRENT_USER stands for while redirected.
    HKEY Key() const noexcept { return _scratch.Handle(); }

    /// Points HKEY_CURRENT_USER at the scratch key again. On Windows a
    /// RegCloseKey of HKEY_CURRENT_USER ends the redirection; the command never
    /// makes one, but a caller that must be sure before each of many runs of
    /// code it does not own redirects anew.
    void Redirect() const;

private:
    std::wstring WidePath() const;

    std::string _path;
    zvk::ZRegistry _scratch;
};

}  // namespace testing
