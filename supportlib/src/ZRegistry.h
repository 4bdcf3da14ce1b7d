#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zvk {

/// One registry value as stored: its type and its raw bytes (text types in
/// UTF-16, as the registry keeps them), the bytes held in a std::string.
struct ZRegistryValue {
    DWORD type = REG_NONE;
    std::string data;
    bool operator==(const ZRegistryValue&) const = default;
};

/// A value with its name, as a key's enumeration hands it over.
struct ZNamedValue : ZRegistryValue {
    std::wstring name;
    bool operator==(const ZNamedValue&) const = default;
};

/// True for the types whose data the registry keeps as UTF-16 text:
/// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ.
bool IsStringType(DWORD type) noexcept;

/// Whether CreateSubKey found its key there or made it.
enum class ZKeyDisposition {
    Opened,   ///< the key existed
    Created,  ///< the key was made by this call
};

/// How a value read ended. A value that does not exist is a normal outcome,
/// kept apart from a read that failed, so that callers never take a failure
/// for the end of their data.
enum class ZReadResult {
    Read,    ///< the value's type and bytes were read
    Absent,  ///< no value of that name
    Failed,  ///< the value could not be read (no access, out of resources, kept changing...)
};

/// Move-only owner of one open registry key (HKEY).
///
/// Its text operations come in two widths: the narrow ones hand over a copy in
/// the ANSI code page, which can stand in for the stored UTF-16 only where that
/// page holds it exactly; the wide ones give and take what is stored. The
/// operations are split over object files by the platform calls they make, so
/// a program imports only the calls of the operations it uses.
///
/// Platform failures are normal outcomes here. The narrow operations and the
/// wide ones that mirror them (ReadValue, WriteString, DeleteValue) report a
/// plain result (OpenKey: a wrapper holding null); the others give the
/// platform's status code, so that a caller can name the reason, with
/// ERROR_FILE_NOT_FOUND as the ordinary "not there". Only reading, writing,
/// listing, counting (CountContents) or watching (NotifyValueChange) through
/// a wrapper that holds no key is a broken precondition
/// (ZAssertionFailedException).
class ZRegistry {
public:
    /// Takes ownership of `hKey`, which may be null or a predefined root such
    /// as HKEY_CURRENT_USER. A predefined root is never closed: that handle is
    /// shared by every thread of the process, and closing it can end a
    /// redirection (RegOverridePredefKey) the process relies on.
    explicit ZRegistry(HKEY hKey = nullptr) noexcept;
    virtual ~ZRegistry();

    ZRegistry(ZRegistry&& other) noexcept;
    ZRegistry& operator=(ZRegistry&& other) noexcept;
    ZRegistry(const ZRegistry&) = delete;
    ZRegistry& operator=(const ZRegistry&) = delete;

    /// Closes the key with RegCloseKey (its status is not reported) and holds
    /// null afterwards; does nothing when null is held. A predefined root is
    /// let go without closing.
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

    /// Reads a value's type and bytes with RegQueryValueExW, whatever its type,
    /// as the registry stores them (text values in UTF-16). One query into a
    /// buffer that fits ordinary paths; a value that does not fit is read again
    /// at the size it reports, also when it grows meanwhile, a few times.
    /// `value` is left as it was unless the result is Read.
    /// Precondition: a key is held.
    ZReadResult ReadValue(const wchar_t* valueName, ZRegistryValue& value) const;

    /// Stores `text` as a REG_SZ value, terminator counted, with RegSetValueExW:
    /// the exact UTF-16 text, whatever the ANSI code page can hold.
    /// Precondition: a key is held.
    bool WriteString(const wchar_t* valueName, const std::wstring& text);

    /// Removes a value with RegDeleteValueA; false when it could not (also
    /// when no key is held).
    bool DeleteValue(const char* valueName);
    /// The same with RegDeleteValueW; `status`, when given, receives the
    /// platform's status (ERROR_FILE_NOT_FOUND for a value that is not there).
    bool DeleteValue(const wchar_t* valueName, LSTATUS* status = nullptr);

    /// Stores `value` with RegSetValueExW, exactly its type and bytes: a text
    /// value stored without a terminator stays without one (the platform adds
    /// a "forgotten" terminator when the memory after the data holds a zero).
    /// Precondition: a key is held.
    LSTATUS WriteValue(const wchar_t* valueName, const ZRegistryValue& value);

    /// Every value of the key, name, type and bytes as stored, in the
    /// registry's order, with RegQueryInfoKeyW and RegEnumValueW. A value
    /// that grows meanwhile is read again at its new size. `values` is left
    /// as it was unless the result is ERROR_SUCCESS.
    /// Precondition: a key is held.
    LSTATUS ReadValues(std::vector<ZNamedValue>& values) const;

    /// Asks the platform to set `event` once a value of this key (not of its
    /// subkeys) is added, changed or removed, by anyone, this program too:
    /// RegNotifyChangeKeyValue with REG_NOTIFY_CHANGE_LAST_SET, returning at
    /// once. One request serves one change; closing the key ends it and sets
    /// the event. The key must have been opened with KEY_NOTIFY.
    /// Precondition: a key is held.
    LSTATUS NotifyValueChange(HANDLE event) const;

    /// The names of the key's direct subkeys, with RegEnumKeyExW. `names` is
    /// left as it was unless the result is ERROR_SUCCESS.
    /// Precondition: a key is held.
    LSTATUS ReadSubKeyNames(std::vector<std::wstring>& names) const;

    /// How many subkeys and values the key has, with RegQueryInfoKeyW. The
    /// counts are left as they were unless the result is ERROR_SUCCESS.
    /// Precondition: a key is held.
    LSTATUS CountContents(DWORD& subKeys, DWORD& values) const;

    // Keys are opened, made and removed below a parent passed as a plain
    // HKEY, which may be a predefined root, a wrapper's Handle() or a key the
    // caller borrows: none of these calls takes the parent over.

    /// Opens `subKey` of `parent` (UTF-16; empty for a second handle to
    /// `parent`) with RegOpenKeyExW for `access`, and only that.
    /// ERROR_SUCCESS with the key in `opened`; otherwise the platform's status
    /// (ERROR_FILE_NOT_FOUND for a key that is not there) with `opened`
    /// untouched.
    static LSTATUS OpenSubKey(HKEY parent, const wchar_t* subKey, REGSAM access, ZRegistry& opened);

    /// Opens `subKey` of `parent` for `access` with RegCreateKeyExW, making
    /// it first when it is not there, with any missing parents. `options` as
    /// that call takes them (REG_OPTION_VOLATILE: the key lasts until the
    /// hive is unloaded). `disposition`, when given, tells whether this call
    /// made the key. On failure `created` and `disposition` are untouched.
    static LSTATUS CreateSubKey(HKEY parent, const wchar_t* subKey, REGSAM access, ZRegistry& created,
                                ZKeyDisposition* disposition = nullptr,
                                DWORD options = REG_OPTION_NON_VOLATILE);

    /// Removes `subKey` of `parent`, which must have no subkeys of its own,
    /// with RegDeleteKeyW.
    static LSTATUS DeleteSubKey(HKEY parent, const wchar_t* subKey);

    /// Removes `subKey` of `parent` and everything below it with
    /// RegDeleteTreeW; a null `subKey` removes the values and subkeys of
    /// `parent` itself and keeps the key.
    static LSTATUS DeleteTree(HKEY parent, const wchar_t* subKey);

    /// The held key; null when none.
    HKEY Handle() const noexcept { return _hKey; }

private:
    HKEY _hKey;
};

/// True for the predefined roots (HKEY_CLASSES_ROOT ... HKEY_CURRENT_USER_LOCAL_SETTINGS).
bool IsPredefinedKey(HKEY hKey) noexcept;

}  // namespace zvk
