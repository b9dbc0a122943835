# Writes the header that names the program in its replays: the version and,
# in a git tree, the commit being built. Run at every build; the file is
# rewritten only when the name changes, so nothing rebuilds otherwise.
#   cmake -DSOURCE_DIR=<tree> -DVERSION=<x.y> -DOUT=<header> -P ProgramVersion.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND git rev-parse --short=12 HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
set(name "${VERSION}")
if(rc EQUAL 0 AND commit)
  string(APPEND name "+${commit}")
endif()
set(text "// Made by cmake/ProgramVersion.cmake at build time.\n#define INK_PROGRAM_VERSION \"${name}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
