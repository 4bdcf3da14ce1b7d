# Cross-builds 64-bit Windows code with Debian's MinGW-w64 and runs what it
# builds under 64-bit Wine (the x64 build).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triplet x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-w64.cmake)
