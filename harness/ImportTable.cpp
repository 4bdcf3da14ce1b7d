#include "ImportTable.h"

#include <cstring>

namespace testing {

namespace {

template <typename T>
T* At(HMODULE module, DWORD offset) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

const IMAGE_IMPORT_DESCRIPTOR* FirstImport(HMODULE module) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = At<const IMAGE_NT_HEADERS>(module, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return nullptr;
    return At<const IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress);
}

}  // namespace

std::vector<std::string> ImportedModuleNames(HMODULE module) {
    std::vector<std::string> names;
    for (const auto* descriptor = FirstImport(module); descriptor && descriptor->Name != 0; ++descriptor) {
        names.emplace_back(At<const char>(module, descriptor->Name));
    }
    return names;
}

std::vector<std::string> ImportedFunctionNames(HMODULE module, const char* importedDll) {
    std::vector<std::string> functions;
    for (const auto* descriptor = FirstImport(module); descriptor && descriptor->Name != 0; ++descriptor) {
        if (lstrcmpiA(At<const char>(module, descriptor->Name), importedDll) != 0) continue;
        const auto* names = At<const IMAGE_THUNK_DATA>(
            module, descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = At<const IMAGE_IMPORT_BY_NAME>(module, names->u1.AddressOfData);
            functions.emplace_back(reinterpret_cast<const char*>(byName->Name));
        }
    }
    return functions;
}

void** FindImportSlot(HMODULE module, const char* importedDll, const char* function) {
    for (const auto* descriptor = FirstImport(module); descriptor && descriptor->Name != 0; ++descriptor) {
        if (importedDll && lstrcmpiA(At<const char>(module, descriptor->Name), importedDll) != 0) continue;
        // Without a hint table the slots themselves still hold the name references.
        const auto* names = At<const IMAGE_THUNK_DATA>(
            module, descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk);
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

bool WriteImportSlot(void** slot, void* value) {
    DWORD oldProtection = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection)) return false;
    *slot = value;
    VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
    return true;
}

}  // namespace testing
