#pragma once

#include <windows.h>

/// Sole owner of an open registry key; closes it when destroyed.
class ScopedKey {
public:
    explicit ScopedKey(HKEY key = nullptr) noexcept : _key(key) {}
    ~ScopedKey() {
        if (_key) RegCloseKey(_key);
    }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
    HKEY get() const noexcept { return _key; }

private:
    HKEY _key;
};
