# Options every target of the project builds with, as an interface library.
add_library(lumvane_options INTERFACE)

target_compile_options(lumvane_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  $<$<BOOL:${LUMVANE_WARNINGS_AS_ERRORS}>:-Werror>
  # __FILE__ (recorded by ZASSERT) names files relative to the source root, so
  # the module holds no path of the machine that built it.
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
  -ffunction-sections -fdata-sections)

# Headers every target may use (common/).
target_include_directories(lumvane_options INTERFACE ${CMAKE_SOURCE_DIR}/common)

# No UNICODE: each Win32 call names its W or A entry point. The registry and
# file work is wide (UTF-16); A stays where the text is narrow by nature: the
# module's answers to the editor, the support library's narrow operations.
# The headers declare only what the oldest Windows we run on has (0x600: Vista).
math(EXPR lumvane_win32_winnt "(${LUMVANE_MIN_WINDOWS_MAJOR} << 8) | ${LUMVANE_MIN_WINDOWS_MINOR}"
  OUTPUT_FORMAT HEXADECIMAL)
target_compile_definitions(lumvane_options INTERFACE
  WIN32_LEAN_AND_MEAN NOMINMAX STRICT _WIN32_WINNT=${lumvane_win32_winnt})

# Self-contained binaries: libstdc++ and libgcc linked in, so only the
# system's own DLLs are needed beside them. No link time in the image, so the
# same sources give the same bytes wherever they are built.
target_link_options(lumvane_options INTERFACE
  -static -Wl,--gc-sections -Wl,--no-insert-timestamp
  $<$<CONFIG:MinSizeRel,Release>:-s>
  # The oldest Windows that may load them, in the header's operating-system
  # and subsystem versions (the linker's default, 4.0, claims Windows 95/NT 4).
  -Wl,--major-os-version,${LUMVANE_MIN_WINDOWS_MAJOR},--minor-os-version,${LUMVANE_MIN_WINDOWS_MINOR}
  -Wl,--major-subsystem-version,${LUMVANE_MIN_WINDOWS_MAJOR},--minor-subsystem-version,${LUMVANE_MIN_WINDOWS_MINOR})

# Hardening, asked for explicitly rather than left to the linker's defaults
# (which have changed between binutils releases): ASLR (dynamic base, and on
# x64 high-entropy addresses) and DEP (NX compatible) for every module and
# program. The module test and tests/package/check_package.py verify the bits.
target_link_options(lumvane_options INTERFACE -Wl,--dynamicbase -Wl,--nxcompat)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  target_link_options(lumvane_options INTERFACE -Wl,--high-entropy-va)
endif()
