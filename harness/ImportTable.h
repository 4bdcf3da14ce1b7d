#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Reading and rewriting a loaded module's import table, without any test
// framework, so that the benchmark can use it as well as the tests.
namespace testing {

/// The DLLs `module` imports from directly, spelled as its import table has them.
std::vector<std::string> ImportedModuleNames(HMODULE module);

/// The functions `module` imports by name from `importedDll` (compared
/// without regard to case), in table order; empty when it imports nothing from it.
std::vector<std::string> ImportedFunctionNames(HMODULE module, const char* importedDll);

/// The import address table slot through which `module` calls `function`
/// imported by name from `importedDll` (any DLL when null), or null when the
/// module does not import it so.
void** FindImportSlot(HMODULE module, const char* importedDll, const char* function);

/// Stores `value` in an import slot, lifting the page's protection for the
/// write (VirtualProtect); false when the protection cannot be changed.
bool WriteImportSlot(void** slot, void* value);

}  // namespace testing
