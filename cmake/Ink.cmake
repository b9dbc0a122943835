# Shared build rules: warnings, sanitizers, modules and tests.

function(ink_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # g++ 12 at -O3 reports std::string concatenation as overlapping memcpy
  # (GCC bug 105329); the warning says nothing about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # A virtual that overrides without saying so hides a signature that has
  # drifted from its base's.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wsuggest-override)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Winconsistent-missing-override)
  endif()
  # g++ 12 reports false positives under the sanitizers, so there only the
  # Release build turns warnings into errors; clang's sanitizer build (the
  # one ./test makes) keeps them errors too.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR (CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT INK_SANITIZE))
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# clang 14's function-type check cannot be assembled for the split parts of
# a coroutine ("Cannot represent a difference across sections"); it adds
# nothing for our code, which never calls through a cast function pointer.
set(INK_CLANG_SANITIZE_FIXES "$<$<CXX_COMPILER_ID:Clang>:-fno-sanitize=function>")

# Every build computes the simulation to the same bits (engine/math/SimMath.h):
# no fused multiply-add, which rounds once where a separate multiply and add
# round twice (clang contracts within a statement by default, where the CPU
# has one), and no value-changing float optimisation.
# tests/engine/math checks the flags on every compiled file.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(INK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -O1 ${INK_CLANG_SANITIZE_FIXES})
  add_link_options(-fsanitize=address,undefined)
endif()

# Emscripten's CMake platform knows no whole-archive feature; its linker
# takes the same flags as the native one.
if(EMSCRIPTEN AND NOT DEFINED CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE)
  set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE
    "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()

# ink_module(<name> SOURCES ... [DEPS ...])
# A static library whose objects are all linked into every program that uses
# it: components and resource loaders register themselves by name from static
# initialisers, and nothing else refers to those objects.
function(ink_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name}_objects STATIC ${ARG_SOURCES})
  target_include_directories(${name}_objects PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name}_objects PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_definitions(${name}_objects PUBLIC INK_CONTENT_DIR="${INK_CONTENT_DIR}")
  ink_warnings(${name}_objects)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_objects>")
endfunction()

# ink_test(<name> SOURCES ... DEPS ...)
# One GoogleTest program per module, registered with CTest test by test.
function(ink_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ink_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  ink_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# ink_bench(<name> SOURCES ... DEPS ...)
function(ink_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  ink_warnings(${name})
endfunction()

# ink_engine_module(<module> [DEPS ...] [PRIVATE_DEPS ...])
# An engine module as cmake/Layers.cmake declares it: the library
# ink_<module> from the sources of its folders, linked with exactly the
# modules it may use there. DEPS and PRIVATE_DEPS name libraries from
# outside (SDL, Box2D...). Modules are defined bottom to top.
function(ink_engine_module module)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT module IN_LIST INK_ENGINE_MODULES)
    message(FATAL_ERROR "engine module '${module}' is not in cmake/Layers.cmake")
  endif()
  set(folders ${module})
  if(DEFINED INK_FOLDERS_${module})
    set(folders ${INK_FOLDERS_${module}})
  endif()
  set(sources "")
  foreach(folder IN LISTS folders)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/engine/${folder}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  set(uses "")
  foreach(used IN LISTS INK_USES_${module})
    if(NOT TARGET ink_${used})
      message(FATAL_ERROR "engine module ${module} uses ${used}, which is not defined before it")
    endif()
    list(APPEND uses ink_${used})
  endforeach()
  ink_module(ink_${module} SOURCES ${sources} DEPS ${uses} ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
endfunction()

# ink_subdirectories(<folder> ...)
# Adds the listed folders, and fails where a folder beside them has a
# CMakeLists.txt that is not listed: a new test or benchmark folder is
# named here, never left out unseen.
function(ink_subdirectories)
  file(GLOB_RECURSE present RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(file IN LISTS present)
    get_filename_component(folder "${file}" DIRECTORY)
    if(NOT folder IN_LIST ARGN)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder} has a CMakeLists.txt but is not listed in ${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endforeach()
  foreach(folder IN LISTS ARGN)
    add_subdirectory(${folder})
  endforeach()
endfunction()
