#pragma once

namespace testing {

/// Bytes of this process's address space that are reserved or committed:
/// what stuck threads' stacks and their other holdings cost a 32-bit editor.
unsigned long long UsedAddressSpace();

}  // namespace testing
