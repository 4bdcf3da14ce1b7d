#include "AddressSpace.h"

#include <windows.h>

namespace testing {

unsigned long long UsedAddressSpace() {
    unsigned long long used = 0;
    MEMORY_BASIC_INFORMATION region = {};
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State != MEM_FREE) used += region.RegionSize;
    }
    return used;
}

}  // namespace testing
