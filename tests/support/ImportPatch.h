#pragma once

#include <windows.h>

namespace testing {

/// Replaces one entry of a loaded module's import address table for the
/// object's lifetime, so calls that module makes to `function` of
/// `importedDll` reach `replacement`. The module's code is not changed.
class ScopedImportPatch {
public:
    ScopedImportPatch(HMODULE module, const char* importedDll, const char* function, void* replacement);
    ~ScopedImportPatch();
    ScopedImportPatch(const ScopedImportPatch&) = delete;
    ScopedImportPatch& operator=(const ScopedImportPatch&) = delete;

    /// What the entry held before: the real function, for the replacement to call.
    void* Original() const noexcept { return _original; }

private:
    void** _slot = nullptr;
    void* _original = nullptr;
};

}  // namespace testing
