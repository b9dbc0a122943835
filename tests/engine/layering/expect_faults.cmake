# The layering check run over bad/, a small tree with one include of every
# kind it must refuse beside includes it must let through: it fails, names
# each bad include, and names nothing else.
# Its order is the tree's own with a back-edge allowed (bad/Layers.cmake).
#   cmake -DCHECK=<CheckLayers.cmake> -DTREE=<bad/> -DREAL_LAYERS=<Layers.cmake> -P expect_faults.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${TREE} -DLAYERS=${TREE}/Layers.cmake -DREAL_LAYERS=${REAL_LAYERS}
  -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree of bad includes:\n${out}")
endif()
set(expected
  "engine/audio/UsesGame.h: includes game/core/EventSystem.h: the engine never includes game code"
  "engine/gadgets/Stray.h: engine/gadgets is in no module of Layers.cmake"
  "engine/log/UsesCore.h: includes engine/scene/Object.h, but log may not use core (Layers.cmake)"
  "engine/physics/TimesItself.h: inline auto stepStarted() { return std::chrono::steady_clock::now(): reads the wall clock or an unseeded random source"
  "engine/physics/UsesRender.h: includes engine/render/Camera.h, but physics may not use render (Layers.cmake)"
  "game/core/ReadsTheClock.h: #include <ctime>: the game reads time"
  "game/spawning/RollsItsOwnDice.h: inline int pickPoint(int count) { return std::rand() % count: reads the wall clock or an unseeded random source"
  "game/levels/UsesApp.h: includes app/inkblade/Commands.h: the game never includes app code"
  "game/weapons/UsesLevels.h: includes game/levels/UI.h, but levels is above weapons (Layers.cmake)"
  "game/core/ClimbsByPath.h: includes game/bosses/Boss.h, but bosses is above core (Layers.cmake)"
  "game/core/ClimbsByAngle.h: includes game/levels/Map.h, but levels is above core (Layers.cmake)"
  "game/bosses/Nearby.h: includes app/inkblade/Commands.h: the game never includes app code"
  "engine/log/ClimbsByPath.h: includes engine/scene/Object.h, but log may not use core (Layers.cmake)"
  "Layers.cmake: allows the back-edge enemies>spawning")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check did not report\n  ${line}\nit said:\n${out}")
  endif()
endforeach()
list(LENGTH expected count)
if(NOT out MATCHES "${count} include\\(s\\) against the layering")
  message(FATAL_ERROR "the check should report exactly ${count} faults:\n${out}")
endif()
if(out MATCHES "Allowed.h" OR out MATCHES "Neighbour.h" OR out MATCHES "bosses/Boss.h:")
  message(FATAL_ERROR "the check refused an allowed include:\n${out}")
endif()
