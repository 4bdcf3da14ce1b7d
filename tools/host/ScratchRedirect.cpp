#include "ScratchRedirect.h"

#include "CommandLine.h"
#include "HostError.h"
#include "ModuleFailureGuard.h"
#include "RegistryWriter.h"
#include "TextConversion.h"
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
            throw HostFailure("cannot redirect HKEY_CURRENT_USER to the preview copy: " +
                              SystemErrorText(status));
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
bool RemoveStaleCopies(HKEY parent) {
    std::vector<std::wstring> stale;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD length = 256;
        const LSTATUS status =
            RegEnumKeyExW(parent, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;  // a name too long to be a copy's
        const DWORD owner = CopyOwner(std::wstring(name, length));
        if (owner && !MayRun(owner)) stale.emplace_back(name, length);
    }
    for (const std::wstring& name : stale) RegDeleteTreeW(parent, name.c_str());
    return !stale.empty();
}

bool IsEmpty(HKEY key) {
    DWORD subkeys = 0, values = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0 && values == 0;
}

}  // namespace

ScratchRedirect::ScratchRedirect(const ListsSnapshot& lists) {
    HKEY parent = nullptr;
    DWORD disposition = 0;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kScratchParent, 0, nullptr, REG_OPTION_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &parent, &disposition);
    if (status != ERROR_SUCCESS) {
        throw HostFailure("cannot create the preview copy's key HKEY_CURRENT_USER\\Software\\Lumvane: " +
                          SystemErrorText(status));
    }
    const zvk::ZRegistry parentOwner(parent);
    _createdParent = disposition == REG_CREATED_NEW_KEY;
    // A parent holding nothing but copies left by crashed runs was one of theirs.
    if (RemoveStaleCopies(parentOwner.Handle()) && IsEmpty(parentOwner.Handle())) _createdParent = true;

    // Unique per process and call; volatile, so even a killed run leaves
    // nothing once the session ends.
    static unsigned serial = 0;
    const std::wstring name =
        kCopyPrefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
    _path = std::wstring(kScratchParent) + L"\\" + name;
    HKEY scratch = nullptr;
    status = RegCreateKeyExW(parentOwner.Handle(), name.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &scratch, &disposition);
    if (status != ERROR_SUCCESS) {
        if (_createdParent) RegDeleteKeyW(HKEY_CURRENT_USER, kScratchParent);
        throw HostFailure("cannot create the preview copy HKEY_CURRENT_USER\\" + WideToUtf8(_path) + ": " +
                          SystemErrorText(status));
    }
    _scratch = zvk::ZRegistry(scratch);
    try {
        WriteLists(_scratch.Handle(), lists, KeyLifetime::Volatile);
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
    RegDeleteTreeW(_scratch.Handle(), nullptr);
    _scratch.Close();
    RegDeleteKeyW(HKEY_CURRENT_USER, _path.c_str());
    // Only a parent this run made, and only when no other run's copy is in it.
    if (_createdParent) RegDeleteKeyW(HKEY_CURRENT_USER, kScratchParent);
}

void ScratchRedirect::RunRedirected(const std::function<void()>& action) {
    CurrentUserOverride redirected(_scratch.Handle());
    const ModuleFailureGuard guard(
        [this](const std::string& what) {
            RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
            Remove();
            return "the module's command " + what +
                   " while it ran on the preview copy; the real lists were not touched";
        },
        kExitFailed);
    try {
        action();
    } catch (...) {
        throw HostFailure(
            "the module's command on the preview copy ended with an exception it did not handle");
    }
}

ListsSnapshot ScratchRedirect::Read() const {
    return ReadLists(_scratch.Handle());
}

ListsSnapshot RunOnCopy(const ListsSnapshot& lists, const std::function<void()>& command) {
    ScratchRedirect scratch(lists);
    scratch.RunRedirected(command);
    return scratch.Read();
}
