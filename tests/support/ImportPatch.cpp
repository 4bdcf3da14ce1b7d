#include "ImportPatch.h"

#include "ImportTable.h"

#include <doctest.h>

namespace testing {

ScopedImportPatch::ScopedImportPatch(HMODULE module, const char* importedDll, const char* function,
                                     void* replacement)
    : _slot(FindImportSlot(module, importedDll, function)) {
    REQUIRE_MESSAGE(_slot != nullptr, "the module does not import " << importedDll << "!" << function);
    _original = *_slot;
    REQUIRE_MESSAGE(WriteImportSlot(_slot, replacement),
                    "patching " << function << ": VirtualProtect failed with " << GetLastError());
}

ScopedImportPatch::~ScopedImportPatch() {
    WriteImportSlot(_slot, _original);
}

}  // namespace testing
