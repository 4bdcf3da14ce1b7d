# Test programs are Windows executables; CTest runs them under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR, in a prefix of this build tree's own.
set(LUMVANE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(LUMVANE_LOCPATH ${CMAKE_BINARY_DIR}/locale)
# One Wine install runs both widths; the prefix is of the build's width.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LUMVANE_WINEARCH win64)
else()
  set(LUMVANE_WINEARCH win32)
endif()

find_path(DOCTEST_INCLUDE_DIR doctest.h PATHS /usr/include/doctest NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(doctest_headers INTERFACE)
# Only doctest's own folder, never the host's /usr/include as a whole.
target_include_directories(doctest_headers SYSTEM INTERFACE ${DOCTEST_INCLUDE_DIR})
# The win32 thread model's C++ library has no std::mutex; tests run on one thread.
target_compile_definitions(doctest_headers INTERFACE DOCTEST_CONFIG_NO_MULTITHREADING)

add_test(NAME wine_prefix
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix-init ${LUMVANE_WINEPREFIX} ${LUMVANE_LOCPATH}
    ${LUMVANE_WINEARCH})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)

# One Wine server for the whole run, started after the prefix is made and
# stopped after the last test (see wine-server for why).
add_test(NAME wine_server_start
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-server start ${LUMVANE_WINEPREFIX})
set_tests_properties(wine_server_start PROPERTIES
  FIXTURES_SETUP wine_server FIXTURES_REQUIRED wine TIMEOUT 60)
add_test(NAME wine_server_stop
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-server stop ${LUMVANE_WINEPREFIX})
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_server TIMEOUT 60)

# A virtual X display (Xvfb on a free display number) for the Wine tests,
# started before the first and stopped after the last; wine-run hands its name
# to Wine. Every Wine test gets it, not only those that open windows: the
# prefix's desktop process is started by whichever program needs it first,
# with that program's display, and every window of the session depends on it.
set(LUMVANE_DISPLAY_DIR ${CMAKE_BINARY_DIR}/virtual-display)
add_test(NAME virtual_display_start
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/virtual-display start ${LUMVANE_DISPLAY_DIR})
set_tests_properties(virtual_display_start PROPERTIES FIXTURES_SETUP display TIMEOUT 30)
add_test(NAME virtual_display_stop
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/virtual-display stop ${LUMVANE_DISPLAY_DIR})
# After the Wine server, whose desktop process draws on this display.
set_tests_properties(virtual_display_stop PROPERTIES FIXTURES_CLEANUP display TIMEOUT 30
  DEPENDS wine_server_stop)

# Wine's heap checking for every test program and the children it starts:
# freed blocks are filled and held back from reuse, block tails are guarded,
# and every pointer given to the heap is validated, so a read through a
# dangling pointer or view sees garbage instead of the old text, and a heap
# overrun fails at the next free. Only the heap's own reports are shown.
set(LUMVANE_WINEDEBUG_HEAP_CHECKS "-all,err+heap,warn+heap")

# lumvane_add_wine_test(NAME name COMMAND target [args...] [CODEPAGE 932|1252|65001]
#                       [WITHOUT_HEAP_CHECKS])
# Registers a test program to run under Wine. The ANSI code page is always set
# explicitly: 932 (Japanese, the plug-in's users) unless told otherwise. 65001
# is UTF-8 as the ANSI code page, which Windows offers as a setting; Wine uses
# it for a locale whose language has no ANSI code page of its own (Hindi).
# WITHOUT_HEAP_CHECKS: for a program whose figures the checking heap itself
# changes; say why where it is used.
function(lumvane_add_wine_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "WITHOUT_HEAP_CHECKS" "NAME;CODEPAGE" "COMMAND")
  if(NOT arg_CODEPAGE OR arg_CODEPAGE STREQUAL "932")
    set(locale ja_JP.UTF-8)
  elseif(arg_CODEPAGE STREQUAL "1252")
    set(locale en_US.UTF-8)
  elseif(arg_CODEPAGE STREQUAL "65001")
    set(locale hi_IN.UTF-8)
  else()
    message(FATAL_ERROR "unsupported CODEPAGE ${arg_CODEPAGE}")
  endif()
  set(environment WINEPREFIX=${LUMVANE_WINEPREFIX} WINEARCH=${LUMVANE_WINEARCH}
    LOCPATH=${LUMVANE_LOCPATH} LC_ALL=${locale}
    LUMVANE_DISPLAY_FILE=${LUMVANE_DISPLAY_DIR}/display)
  if(NOT arg_WITHOUT_HEAP_CHECKS)
    list(APPEND environment WINEDEBUG=${LUMVANE_WINEDEBUG_HEAP_CHECKS})
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES FIXTURES_REQUIRED "wine;wine_server;display" ENVIRONMENT "${environment}")
endfunction()
