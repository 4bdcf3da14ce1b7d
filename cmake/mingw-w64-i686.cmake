# Cross-builds 32-bit Windows code with Debian's MinGW-w64 and runs what it
# builds under Wine (the x86 build).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(_triplet i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-w64.cmake)
