# The WebAssembly build (emcmake cmake ..., as scripts/web.sh runs it): the
# same engine, game and program, against libraries built for the web from
# Debian's sources (scripts/web-libs.sh), linked twice: once as the page
# and once as a program for node that sees the host's files.

# CLI11 and nlohmann-json report errors by throwing.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The standard pieces the web's library lacks (engine/compat/README.md).
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/engine/compat")
# clang 14 finds the coroutine traits in the experimental namespace, the
# only place this library has them, and says so at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Tests and benchmarks run natively; the browser tests drive the page.
set(INK_TESTS OFF CACHE BOOL "" FORCE)
set(INK_BENCH OFF CACHE BOOL "" FORCE)
# vorbisfile's own libraries come with it only when linked statically.
set(PKG_CONFIG_ARGN --static)

# ink_web_programs(<objects>)
# Links the program's objects twice:
#   page/inkblade.{js,wasm,data}  the game in a page: content and the font
#                                 packed into the .data file, saves in
#                                 IndexedDB (web/index.html mounts them)
#   inkblade-node.{js,wasm}       the same program for node, seeing the
#                                 host's files as they are (--data-dir,
#                                 --record, --replay)
function(ink_web_programs objects)
  set(libs ink_game ink_core ink_platform ink_render ink_ui ink_store ink_audio
    CLI11::CLI11 nlohmann_json::nlohmann_json)
  # SDL's audio and main loop call these from JavaScript; 3.1.6 leaves them
  # out unless asked. Their names start with '$', which no shell line keeps
  # whole, so they come from a file.
  set(common_flags -sALLOW_MEMORY_GROWTH=1
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-funcs.json")

  add_executable(inkblade_page $<TARGET_OBJECTS:${objects}>)
  target_link_libraries(inkblade_page PRIVATE ${libs})
  find_file(INK_WEB_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set_target_properties(inkblade_page PROPERTIES OUTPUT_NAME inkblade
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/page")
  target_link_options(inkblade_page PRIVATE ${common_flags}
    -sENVIRONMENT=web -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString,addRunDependency,removeRunDependency"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${INK_WEB_FONT}@/fonts/DejaVuSans.ttf")
  # The packed data follows the content folder.
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
  set_property(TARGET inkblade_page APPEND PROPERTY LINK_DEPENDS ${content_files})

  add_executable(inkblade_node $<TARGET_OBJECTS:${objects}>)
  target_link_libraries(inkblade_node PRIVATE ${libs})
  set_target_properties(inkblade_node PROPERTIES OUTPUT_NAME inkblade-node)
  target_link_options(inkblade_node PRIVATE ${common_flags}
    -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node-pre.js")
  set_property(TARGET inkblade_node APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/node-pre.js")
endfunction()

# The static builds of SDL_ttf and SDL_image export only their "-static"
# targets; the engine names the plain ones.
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
foreach(lib SDL2_ttf SDL2_image)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()
