#include "ImportPatch.h"

#include <doctest.h>

#include <cstring>

namespace testing {

namespace {

template <typename T>
T* At(HMODULE module, DWORD offset) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

void WriteSlot(void** slot, void* value) {
    DWORD oldProtection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection);
    *slot = value;
    VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
}

}  // namespace

void** FindImportSlot(HMODULE module, const char* importedDll, const char* function) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = At<const IMAGE_NT_HEADERS>(module, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return nullptr;

    for (auto* descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        if (lstrcmpiA(At<const char>(module, descriptor->Name), importedDll) != 0) continue;
        auto* names = At<IMAGE_THUNK_DATA>(module, descriptor->OriginalFirstThunk
                                                      ? descriptor->OriginalFirstThunk
                                                      : descriptor->FirstThunk);
        auto* slots = At<IMAGE_THUNK_DATA>(module, descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = At<const IMAGE_IMPORT_BY_NAME>(module, names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

ScopedImportPatch::ScopedImportPatch(HMODULE module, const char* importedDll, const char* function,
                                     void* replacement)
    : _slot(FindImportSlot(module, importedDll, function)) {
    REQUIRE_MESSAGE(_slot != nullptr, "the module does not import " << importedDll << "!" << function);
    _original = *_slot;
    WriteSlot(_slot, replacement);
}

ScopedImportPatch::~ScopedImportPatch() { WriteSlot(_slot, _original); }

}  // namespace testing
