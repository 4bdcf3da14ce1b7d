#pragma once

#include "lists/RegistrySnapshot.h"
#include "text/Catalogue.h"
#include "ZRegistry.h"

#include <functional>
#include <string>

/// A volatile copy of both recent lists below the real HKEY_CURRENT_USER,
/// where a module's command can run without touching the real lists.
/// The copy is removed when the object is destroyed.
class ScratchRedirect {
public:
    /// Creates the scratch key and writes `lists` into it, as they would
    /// stand below HKEY_CURRENT_USER. First removes the copies of earlier
    /// runs whose process has ended (killed, or crashed). Throws HostFailure.
    explicit ScratchRedirect(const ListsSnapshot& lists);
    ~ScratchRedirect();
    ScratchRedirect(const ScratchRedirect&) = delete;
    ScratchRedirect& operator=(const ScratchRedirect&) = delete;

    /// Calls `action` with this process's HKEY_CURRENT_USER redirected to the
    /// copy (RegOverridePredefKey), and undoes the redirection on every way
    /// out. Only this process is redirected. An exception `action` lets
    /// out of the module becomes a HostFailure; a crash in it removes the
    /// copy before the process ends, saying so in `language`.
    void RunRedirected(const std::function<void()>& action, Language language);

    /// The lists as they now stand in the copy.
    ListsSnapshot Read() const;

    /// The scratch key's path below the real HKEY_CURRENT_USER.
    const std::wstring& Path() const noexcept { return _path; }

private:
    /// The copy, named as its full path below the real HKEY_CURRENT_USER.
    ListsRoot Root() const;
    void Remove() noexcept;

    std::wstring _path;
    zvk::ZRegistry _scratch;
    bool _createdParent = false;
};

/// The lists as `command` leaves them when run on a copy of `lists`; a crash
/// in it is told in `language`.
ListsSnapshot RunOnCopy(const ListsSnapshot& lists, const std::function<void()>& command, Language language);
