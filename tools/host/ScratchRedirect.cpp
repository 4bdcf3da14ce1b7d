#include "ScratchRedirect.h"

#include "HostError.h"
#include "RegistryWriter.h"
#include "TextConversion.h"
#include "ZRegistry.h"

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

}  // namespace

ScratchRedirect::ScratchRedirect(const ListsSnapshot& lists) {
    HKEY parent = nullptr;
    DWORD disposition = 0;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kScratchParent, 0, nullptr, REG_OPTION_VOLATILE,
                                     KEY_CREATE_SUB_KEY, nullptr, &parent, &disposition);
    if (status != ERROR_SUCCESS) {
        throw HostFailure("cannot create the preview copy's key HKEY_CURRENT_USER\\Software\\Lumvane: " +
                          SystemErrorText(status));
    }
    const zvk::ZRegistry parentOwner(parent);
    _createdParent = disposition == REG_CREATED_NEW_KEY;

    // Unique per process and call; volatile, so even a killed run leaves
    // nothing once the session ends.
    static unsigned serial = 0;
    const std::wstring name =
        L"Preview-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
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
    action();
}

ListsSnapshot ScratchRedirect::Read() const {
    return ReadLists(_scratch.Handle());
}

ListsSnapshot RunOnCopy(const ListsSnapshot& lists, const std::function<void()>& command) {
    ScratchRedirect scratch(lists);
    scratch.RunRedirected(command);
    return scratch.Read();
}
