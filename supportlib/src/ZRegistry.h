#pragma once

#include <windows.h>

#include <string>

namespace zvk {

/// Move-only owner of one open registry key (HKEY), narrow-character API.
///
/// Platform failures are normal outcomes here: OpenKey gives a wrapper holding
/// null, the value operations give false. Only reading or writing through a
/// wrapper that holds no key is a broken precondition (ZAssertionFailedException).
class ZRegistry {
public:
    /// Takes ownership of `hKey`, which may be null or a predefined root such
    /// as HKEY_CURRENT_USER (closed like any other handle).
    explicit ZRegistry(HKEY hKey = nullptr) noexcept;
    virtual ~ZRegistry();

    ZRegistry(ZRegistry&& other) noexcept;
    ZRegistry& operator=(ZRegistry&& other) noexcept;
    ZRegistry(const ZRegistry&) = delete;
    ZRegistry& operator=(const ZRegistry&) = delete;

    /// Closes the key with RegCloseKey (its status is not reported) and holds
    /// null afterwards; does nothing when null is held.
    void Close() noexcept;

    /// Opens `subKey` with RegOpenKeyExA for KEY_ALL_ACCESS. The result owns
    /// the opened key, or holds null when the open failed.
    ZRegistry OpenKey(const std::string& subKey) const;

    /// Reads a value as text with RegQueryValueExA: the stored bytes up to the
    /// first zero, whatever the value's type. False, with `text` untouched,
    /// when the value is missing, holds zero bytes or cannot be read.
    /// Precondition: a key is held.
    bool ReadString(const char* valueName, std::string& text) const;

    /// Stores `text` as a REG_SZ value, terminator counted, with RegSetValueExA.
    /// Precondition: a key is held.
    bool WriteString(const char* valueName, const std::string& text);

    /// Removes a value with RegDeleteValueA; false when it could not (also
    /// when no key is held).
    bool DeleteValue(const char* valueName);

    /// The held key; null when none.
    HKEY Handle() const noexcept { return _hKey; }

private:
    HKEY _hKey;
};

}  // namespace zvk
