# Both float checks run over planted faults: each fails and names exactly
# the faults planted, and nothing that is allowed.
#   cmake -DFLAGS=<CheckFloatFlags.cmake> -DCALLS=<CheckSimMath.cmake> -DHERE=<this folder> -P expect_faults.cmake
cmake_minimum_required(VERSION 3.25)

function(expect check)
  cmake_parse_arguments(ARG "" "" "ARGS;REPORTS;NEVER" ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARG_ARGS} -P ${check}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps its messages: compare with the line breaks taken out.
  string(REGEX REPLACE "[ \n]+" " " out "${out}${err}")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${check} passed planted faults:\n${out}")
  endif()
  foreach(line IN LISTS ARG_REPORTS)
    string(FIND "${out}" "${line}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${check} did not report\n  ${line}\nit said:\n${out}")
    endif()
  endforeach()
  foreach(line IN LISTS ARG_NEVER)
    string(FIND "${out}" "${line}" at)
    if(at GREATER_EQUAL 0)
      message(FATAL_ERROR "${check} refused what is allowed (${line}):\n${out}")
    endif()
  endforeach()
endfunction()

expect(${FLAGS} ARGS -DCOMMANDS=${HERE}/bad/compile_commands.json -DSOURCE_DIR=/t
  REPORTS
    "/t/game/player/NoFlag.cpp: compiled without -ffp-contract=off"
    "/t/game/player/Overridden.cpp: compiled without -ffp-contract=off (-ffp-contract=fast)"
    "/t/app/inkblade/Fast.cpp: compiled with -ffast-math"
    "b2_body.cpp: Box2D compiled without engine/math/Box2DMath.h included first"
  NEVER Good.cpp b2_math.cpp NotOurs.cpp)

expect(${CALLS} ARGS -DSOURCE_DIR=${HERE}/bad
  REPORTS
    "engine/physics/TurnsByLibm.h:3: inline float turn(float y, float x) { return std::atan2(y, x); }"
    "engine/physics/TurnsByLibm.h:4: inline float wave(float t) { return sinf(t) + ::cosf(t); }"
    "engine/physics/TurnsByLibm.h:5: inline double grow(double v) { return std::pow(v, 1.5) + expl(v); }"
    "game/enemies/Mixed.cpp:3:"
  NEVER Draws.cpp Allowed.h)
