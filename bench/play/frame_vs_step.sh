#!/usr/bin/env bash
# A whole headless frame of real play against the engine's own Box2D step on
# the same frames, in instructions: runs PlayRealTime for each map under
# callgrind, collecting only inside bench::playFrames, and divides that
# inclusive count by the inclusive count of b2World::Step (the same build's
# Box2D, called from those frames) in the same profile.
#
#   bench/play/frame_vs_step.sh [build/release/bench/play/bench_play] [MAPS...]
#   MAPS: 1..24, 25 for the endless map (all of them when none are given)
set -euo pipefail
bin=${1:-build/release/bench/play/bench_play}
shift || true
maps=("$@")
if [ ${#maps[@]} -eq 0 ]; then maps=($(seq 1 25)); fi
jobs=${JOBS:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

one() {
    local m=$1
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.$m" --toggle-collect='bench::playFrames*' \
        "$bin" --benchmark_filter="PlayRealTime/$m/" >"$out/out.$m" 2>"$out/log.$m" || { echo "map $m: callgrind failed" >&2; tail -5 "$out/log.$m" >&2; return 1; }
    local total step
    total=$(callgrind_annotate "$out/cg.$m" 2>/dev/null | awk '/PROGRAM TOTALS/ && !seen {v = $1; gsub(",", "", v); print v; seen = 1}')
    step=$(callgrind_annotate --inclusive=yes "$out/cg.$m" 2>/dev/null | awk '/b2World::Step\(/ && !seen {v = $1; gsub(",", "", v); print v; seen = 1}')
    awk -v m="$m" -v t="$total" -v s="$step" 'BEGIN { printf "map %2d  frame %14.0f  b2World::Step %14.0f  frame / step %.3f\n", m, t, s, (s > 0 ? t / s : 0) }'
}
export -f one
export bin out
printf '%s\n' "${maps[@]}" | xargs -P "$jobs" -I{} bash -c 'one {}' | sort -k2 -n
