#pragma once

#include <windows.h>

/// Whether a key's values changed since the watch began: an added, removed
/// or rewritten value, or the key removed (RegNotifyChangeKeyValue). A key
/// opened without KEY_NOTIFY, or one the system will not watch, gives a
/// watch that is not Watching(); the caller then tells by reading again.
class KeyChangeWatch {
public:
    explicit KeyChangeWatch(HKEY key) noexcept;
    ~KeyChangeWatch();
    KeyChangeWatch(const KeyChangeWatch&) = delete;
    KeyChangeWatch& operator=(const KeyChangeWatch&) = delete;

    bool Watching() const noexcept { return _event != nullptr; }
    /// Whether a change has been seen; false when not Watching().
    bool Changed() const noexcept;

private:
    HANDLE _event;
};
