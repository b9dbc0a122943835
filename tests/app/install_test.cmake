# Installs the game into a fresh prefix and runs the installed program from
# an empty folder, with a home and data folder of its own: a short headless
# run, map 1 to its end with the bot, a screenshot (text needs the installed
# font), and a scene that only the installed content has, which shows the
# program reads its content from the prefix and not from the source tree.
#   cmake -DBUILD_DIR=<build tree> -DWORK=<scratch folder> -P install_test.cmake
cmake_minimum_required(VERSION 3.25)
set(prefix "${WORK}/prefix")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/empty" "${WORK}/home")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()
foreach(file bin/inkblade share/inkblade/content/scenes/index.json share/inkblade/fonts/DejaVuSans.ttf)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()

# A scene only the installed copy lists: Sandbox under another name.
file(READ "${prefix}/share/inkblade/content/scenes/index.json" index)
string(JSON count LENGTH "${index}" scenes)
string(JSON index SET "${index}" scenes ${count} "\"Installed\"")
file(WRITE "${prefix}/share/inkblade/content/scenes/index.json" "${index}")
file(COPY_FILE "${prefix}/share/inkblade/content/scenes/Sandbox.json" "${prefix}/share/inkblade/content/scenes/Installed.json")

# run(<name> <expected in the summary>... ARGS <arguments>...)
function(run name)
  cmake_parse_arguments(ARG "" "" "EXPECT;ARGS" ${ARGN})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME HOME=${WORK}/home
            "${prefix}/bin/inkblade" --data-dir "${WORK}/data-${name}" ${ARG_ARGS}
    WORKING_DIRECTORY "${WORK}/empty"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the installed program failed (${rc}):\n${out}${err}")
  endif()
  foreach(expected IN LISTS ARG_EXPECT)
    string(FIND "${out}" "${expected}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${name}: no ${expected} in its summary:\n${out}${err}")
    endif()
  endforeach()
  message(STATUS "${name}: ${out}")
endfunction()

run(short EXPECT "\"frames\":30" "\"log_errors\":0" ARGS --headless --frames 30)
run(map1 EXPECT "\"scene\":\"map1\"" "\"outcome\":\"completed\"" "\"log_errors\":0" ARGS --headless --scene map1 --bot)
run(screenshot EXPECT "\"log_errors\":0" ARGS --screenshot "${WORK}/shot.png" --frames 3 --scene map1)
if(NOT EXISTS "${WORK}/shot.png")
  message(FATAL_ERROR "screenshot: no picture written")
endif()
run(installed EXPECT "\"scene\":\"Installed\"" "\"log_errors\":0" ARGS --headless --scene Installed --frames 5)

file(GLOB left "${WORK}/empty/*")
if(left)
  message(FATAL_ERROR "the program wrote into the folder it was started from: ${left}")
endif()
file(REMOVE_RECURSE "${WORK}")
