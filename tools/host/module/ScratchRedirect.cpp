#include "module/ScratchRedirect.h"

#include "text/HostError.h"
#include "text/Outcome.h"
#include "module/ModuleFailureGuard.h"
#include "RecentListKeys.h"
#include "lists/CurrentUserRoot.h"
#include "lists/RegistryWriter.h"
#include "text/SystemErrorText.h"
#include "text/TextConversion.h"
#include "ZRegistry.h"

#include <string>
#include <vector>

namespace {

constexpr wchar_t kScratchParent[] = L"Software\\Lumvane";

/// Undoes a redirection of HKEY_CURRENT_USER when it goes out of scope.
class CurrentUserOverride {
public:
    explicit CurrentUserOverride(HKEY target) {
        const LSTATUS status = RegOverridePredefKey(HKEY_CURRENT_USER, target);
        if (status != ERROR_SUCCESS) {
            throw HostFailure(Phrase{Message::CannotRedirect, {}, {{"error", SystemError(status)}}});
        }
    }
    ~CurrentUserOverride() { RegOverridePredefKey(HKEY_CURRENT_USER, nullptr); }
    CurrentUserOverride(const CurrentUserOverride&) = delete;
    CurrentUserOverride& operator=(const CurrentUserOverride&) = delete;
};

constexpr wchar_t kCopyPrefix[] = L"Preview-";

/// Whether the process `id` may still run; an id no process has is the only "no".
bool MayRun(DWORD id) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

/// The process id in a copy's name, "Preview-<process>-<serial>", or 0 for another name.
DWORD CopyOwner(const std::wstring& name) {
    const std::size_t prefix = std::char_traits<wchar_t>::length(kCopyPrefix);
    if (name.compare(0, prefix, kCopyPrefix) != 0) return 0;
    DWORD id = 0;
    std::size_t at = prefix;
    for (; at < name.size() && name[at] >= L'0' && name[at] <= L'9' && id < 100000000; ++at)
        id = id * 10 + static_cast<DWORD>(name[at] - L'0');
    return at > prefix && at < name.size() && name[at] == L'-' ? id : 0;
}

/// Removes the copies below `parent` that a run killed or crashed while its
/// module's command ran left behind; whether any were removed.
bool RemoveStaleCopies(const zvk::ZRegistry& parent) {
    std::vector<std::wstring> names;
    if (parent.ReadSubKeyNames(names) != ERROR_SUCCESS) return false;
    bool removed = false;
    for (const std::wstring& name : names) {
        const DWORD owner = CopyOwner(name);
        if (owner && !MayRun(owner)) {
            zvk::ZRegistry::DeleteTree(parent.Handle(), name.c_str());
            removed = true;
        }
    }
    return removed;
}

bool IsEmpty(const zvk::ZRegistry& key) {
    DWORD subkeys = 0, values = 0;
    return key.CountContents(subkeys, values) == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

}  // namespace

ScratchRedirect::ScratchRedirect(const ListsSnapshot& lists) {
    zvk::ZRegistry parent;
    zvk::ZKeyDisposition disposition = zvk::ZKeyDisposition::Opened;
    LSTATUS status = zvk::ZRegistry::CreateSubKey(HKEY_CURRENT_USER, kScratchParent, KEY_ALL_ACCESS, parent,
                                                  &disposition, REG_OPTION_VOLATILE);
    if (status != ERROR_SUCCESS) {
        throw HostFailure(Phrase{Message::CannotCreateCopyKey,
                                 {{"key", WideToUtf8(kCurrentUserRoot) + "\\" + WideToUtf8(kScratchParent)}},
                                 {{"error", SystemError(status)}}});
    }
    _createdParent = disposition == zvk::ZKeyDisposition::Created;
    // A parent holding nothing but copies left by crashed runs was one of theirs.
    if (RemoveStaleCopies(parent) && IsEmpty(parent)) _createdParent = true;

    // Unique per process and call; volatile, so even a killed run leaves
    // nothing once the session ends.
    static unsigned serial = 0;
    const std::wstring name =
        kCopyPrefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
    _path = std::wstring(kScratchParent) + L"\\" + name;
    status = zvk::ZRegistry::CreateSubKey(parent.Handle(), name.c_str(), KEY_ALL_ACCESS, _scratch, nullptr,
                                          REG_OPTION_VOLATILE);
    if (status != ERROR_SUCCESS) {
        if (_createdParent) zvk::ZRegistry::DeleteSubKey(HKEY_CURRENT_USER, kScratchParent);
        throw HostFailure(Phrase{Message::CannotCreateCopy,
                                 {{"key", WideToUtf8(kCurrentUserRoot) + "\\" + WideToUtf8(_path)}},
                                 {{"error", SystemError(status)}}});
    }
    try {
        WriteLists(Root(), lists, KeyLifetime::Volatile);
    } catch (...) {
        Remove();
        throw;
    }
}

ScratchRedirect::~ScratchRedirect() {
    Remove();
}

void ScratchRedirect::Remove() noexcept {
    if (!_scratch.Handle()) return;
    zvk::ZRegistry::DeleteTree(_scratch.Handle(), nullptr);
    _scratch.Close();
    zvk::ZRegistry::DeleteSubKey(HKEY_CURRENT_USER, _path.c_str());
    // Only a parent this run made, and only when no other run's copy is in it.
    if (_createdParent) zvk::ZRegistry::DeleteSubKey(HKEY_CURRENT_USER, kScratchParent);
}

void ScratchRedirect::RunRedirected(const std::function<void()>& action, Language language) {
    CurrentUserOverride redirected(_scratch.Handle());
    const ModuleFailureGuard guard(
        [this](const ModuleEnd& end) {
            RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
            Remove();
            return end.crashed ? Phrase{Message::CrashedOnCopy, {{"code", end.code}}}
                               : Phrase{Message::AbortedOnCopy, {}};
        },
        kExitFailed, language);
    try {
        action();
    } catch (...) {
        throw HostFailure(Phrase{Message::ThrewOnCopy, {}});
    }
}

ListsRoot ScratchRedirect::Root() const {
    return ListsRoot{_scratch.Handle(), std::wstring(kCurrentUserRoot) + L"\\" + _path};
}

ListsSnapshot ScratchRedirect::Read() const {
    return ReadLists(Root());
}

ListsSnapshot RunOnCopy(const ListsSnapshot& lists, const std::function<void()>& command, Language language) {
    ScratchRedirect scratch(lists);
    scratch.RunRedirected(command, language);
    return scratch.Read();
}
