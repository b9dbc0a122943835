# The simulation's code calls no transcendental function of the C library:
# those differ in the last bit between the desktop's libc and the browser's,
# and engine/math/SimMath.h has the same ones with the same bits in both.
# Drawing (engine/render) does not feed the state and may use either.
#   cmake -DSOURCE_DIR=<tree> -P CheckSimMath.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ReadLines.cmake)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/engine/*.cpp" "${SOURCE_DIR}/engine/*.h"
  "${SOURCE_DIR}/game/*.cpp" "${SOURCE_DIR}/game/*.h")
set(functions sin cos tan asin acos atan atan2 sinh cosh tanh asinh acosh atanh exp exp2 expm1 log log2 log10 log1p
  pow hypot cbrt erf erfc tgamma lgamma)
list(JOIN functions "|" names)
# std::sin(, ::cos(, std::powf(, and the C names with their f or l (sinf(,
# atan2l(); a bare sin( may be a member or a field's initialiser, and our own
# sim::sin( is what is wanted.
set(call "((std)?::(${names})[fl]?|(^|[^A-Za-z0-9_.>:])(${names})[fl])[ \t]*\\(")
set(faults "")
foreach(source IN LISTS sources)
  if(source MATCHES "^engine/render/" OR source MATCHES "^engine/math/(SimMath\\.(cpp|h)|Box2DMath\\.h)$")
    continue()
  endif()
  ink_read_lines("${SOURCE_DIR}/${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" code "${code}")
    string(REGEX REPLACE "sim::(${names})" "" code "${code}")
    if(code MATCHES "${call}")
      ink_shown("${line}" shown)
      string(APPEND faults "${source}:${number}: ${shown}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "the C library's float functions in the simulation (use engine/math/SimMath.h):\n${faults}")
endif()
list(LENGTH sources count)
message(STATUS "no C library transcendental in ${count} files of the simulation")
