# Test programs are Windows executables; CTest runs them under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR, in a prefix of this build tree's own.
set(LUMVANE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(LUMVANE_LOCPATH ${CMAKE_BINARY_DIR}/locale)

find_path(DOCTEST_INCLUDE_DIR doctest.h PATHS /usr/include/doctest NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(doctest_headers INTERFACE)
# Only doctest's own folder, never the host's /usr/include as a whole.
target_include_directories(doctest_headers SYSTEM INTERFACE ${DOCTEST_INCLUDE_DIR})
# The win32 thread model's C++ library has no std::mutex; tests run on one thread.
target_compile_definitions(doctest_headers INTERFACE DOCTEST_CONFIG_NO_MULTITHREADING)

add_test(NAME wine_prefix
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix-init ${LUMVANE_WINEPREFIX} ${LUMVANE_LOCPATH})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)

# lumvane_add_wine_test(NAME name COMMAND target [args...] [CODEPAGE 932|1252])
# Registers a test program to run under Wine. The ANSI code page is always set
# explicitly: 932 (Japanese, the plug-in's users) unless told otherwise.
function(lumvane_add_wine_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;CODEPAGE" "COMMAND")
  if(NOT arg_CODEPAGE OR arg_CODEPAGE STREQUAL "932")
    set(locale ja_JP.UTF-8)
  elseif(arg_CODEPAGE STREQUAL "1252")
    set(locale en_US.UTF-8)
  else()
    message(FATAL_ERROR "unsupported CODEPAGE ${arg_CODEPAGE}")
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "WINEPREFIX=${LUMVANE_WINEPREFIX};LOCPATH=${LUMVANE_LOCPATH};LC_ALL=${locale}")
endfunction()
