# -DINK_FUZZ=ON: every object is built for libFuzzer's coverage and under the
# address and undefined-behaviour sanitizers, so that the fuzz targets in
# fuzz/ see into the engine and the game. Undefined behaviour stops the run
# like a crash, since the fuzzer only notices what ends the process.
option(INK_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(INK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "INK_FUZZ needs clang for libFuzzer: configure with CC=clang CXX=clang++ (scripts/fuzz.sh does)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                      ${INK_CLANG_SANITIZE_FIXES})
  add_link_options(-fsanitize=address,undefined)
endif()
