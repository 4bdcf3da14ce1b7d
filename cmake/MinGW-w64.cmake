# What both toolchain files share: Debian's MinGW-w64 for the target
# `_triplet` names, with the win32 thread model (its C++ runtime uses the
# system's own threading, where the posix model links winpthread, which keeps
# a thread slot and two handles at every load of a DLL that no unload gives
# back), and Wine to run what it builds.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${_triplet}-gcc-win32)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-win32)
set(CMAKE_RC_COMPILER ${_triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Every test program runs through this wrapper, which starts it under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
