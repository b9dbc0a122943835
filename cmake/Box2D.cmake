# Box2D, compiled here from Debian's box2d source package (2.4.1) instead of
# taken as the system's library, in the native and the web build alike: its
# rotations call sinf, cosf and atan2f, which must give the same bits
# everywhere, so engine/math/Box2DMath.h sends them to engine/math/SimMath.
# That header is included first in each of its sources, and in each of ours
# that sees its headers (their inline rotations call the same functions);
# the sources get the simulation's float settings (cmake/Ink.cmake).
#
# scripts/debian-source.sh fetches and unpacks the sources into the build
# tree once; INK_BOX2D_SOURCE names an unpacked tree to use instead (a
# machine without the network).
set(INK_BOX2D_SOURCE "" CACHE PATH "An unpacked box2d 2.4.1 source tree; empty fetches Debian's")

if(INK_BOX2D_SOURCE)
  set(ink_box2d_dir "${INK_BOX2D_SOURCE}")
else()
  set(ink_box2d_dir "${CMAKE_BINARY_DIR}/_deps/box2d-src")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/debian-source.sh" box2d "${ink_box2d_dir}"
    OUTPUT_VARIABLE ink_box2d_version OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE ink_box2d_error RESULT_VARIABLE ink_box2d_result)
  if(NOT ink_box2d_result EQUAL 0)
    message(FATAL_ERROR "Box2D's sources could not be fetched (scripts/debian-source.sh box2d):\n${ink_box2d_error}\n"
      "Without the network, unpack Debian's box2d 2.4.1 source package and pass -DINK_BOX2D_SOURCE=<its folder>.")
  endif()
  if(NOT ink_box2d_version MATCHES "^2\\.4\\.1-")
    message(FATAL_ERROR "Debian's box2d is now ${ink_box2d_version}; the game is checked against 2.4.1 "
      "(its state hashes and replays): move to another version on purpose, not by a fetch")
  endif()
endif()
if(NOT EXISTS "${ink_box2d_dir}/src/CMakeLists.txt" OR NOT EXISTS "${ink_box2d_dir}/include/box2d/b2_math.h")
  message(FATAL_ERROR "${ink_box2d_dir} is not a box2d source tree")
endif()

# One change of ours on top (cmake/box2d-continuous.patch): a dynamic body
# can be left out of the sweeps against static and kinematic bodies, which
# Box2D otherwise makes for every dynamic body every step. The patch goes
# onto a copy in the build tree, made again whenever the sources or the
# patch change, so a tree named by INK_BOX2D_SOURCE is never written to.
set(ink_box2d_patch "${PROJECT_SOURCE_DIR}/cmake/box2d-continuous.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ink_box2d_patch}")
file(SHA256 "${ink_box2d_patch}" ink_box2d_patch_hash)
set(ink_box2d_patched "${CMAKE_BINARY_DIR}/_deps/box2d-patched")
set(ink_box2d_stamp "${ink_box2d_dir} ${ink_box2d_version} ${ink_box2d_patch_hash}")
set(ink_box2d_old_stamp "")
if(EXISTS "${ink_box2d_patched}/.patched")
  file(READ "${ink_box2d_patched}/.patched" ink_box2d_old_stamp)
endif()
if(NOT ink_box2d_old_stamp STREQUAL ink_box2d_stamp)
  file(REMOVE_RECURSE "${ink_box2d_patched}")
  file(MAKE_DIRECTORY "${ink_box2d_patched}")
  file(COPY "${ink_box2d_dir}/include" "${ink_box2d_dir}/src" DESTINATION "${ink_box2d_patched}")
  execute_process(COMMAND patch -p1 --forward --batch -i "${ink_box2d_patch}"
    WORKING_DIRECTORY "${ink_box2d_patched}" RESULT_VARIABLE ink_box2d_patch_result
    OUTPUT_VARIABLE ink_box2d_patch_output ERROR_VARIABLE ink_box2d_patch_output)
  if(NOT ink_box2d_patch_result EQUAL 0)
    file(REMOVE_RECURSE "${ink_box2d_patched}")
    message(FATAL_ERROR "cmake/box2d-continuous.patch does not apply to ${ink_box2d_dir}:\n${ink_box2d_patch_output}")
  endif()
  file(WRITE "${ink_box2d_patched}/.patched" "${ink_box2d_stamp}")
endif()

# Its sources as its own CMakeLists lists them (one folder level, 45 files in
# 2.4.1), as a static library of ours: the game installs no Box2D.
file(GLOB ink_box2d_sources "${ink_box2d_patched}/src/*/*.cpp")
add_library(box2d STATIC ${ink_box2d_sources})
target_include_directories(box2d SYSTEM PUBLIC "${ink_box2d_patched}/include" PRIVATE "${ink_box2d_patched}/src")
# Its own warnings are not ours to fix.
target_compile_options(box2d PRIVATE -w)
target_compile_options(box2d PUBLIC "SHELL:-include ${PROJECT_SOURCE_DIR}/engine/math/Box2DMath.h")
target_link_libraries(box2d PUBLIC ink_math)
add_library(box2d::box2d ALIAS box2d)
