# The WebAssembly build (emcmake cmake ..., as scripts/web.sh runs it): the
# same engine, game and program, against libraries built for the web from
# Debian's sources (scripts/web-libs.sh), linked twice: once as the page
# and once as a program for node that sees the host's files.

# CLI11 and nlohmann-json report errors by throwing.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The standard pieces the web's library lacks (engine/compat/README.md).
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/engine/compat")
# Tests and benchmarks run natively; the browser tests drive the page.
set(INK_TESTS OFF CACHE BOOL "" FORCE)
set(INK_BENCH OFF CACHE BOOL "" FORCE)
# vorbisfile's own libraries come with it only when linked statically.
set(PKG_CONFIG_ARGN --static)
