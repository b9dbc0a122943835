#!/usr/bin/env bash
# Instruction counts instead of time, for a machine shared with other work:
# runs the fight bench's engine-versus-copy benchmark under callgrind, once
# collecting only inside the timed engine frames and once only inside the copy's
# step, and prints both counts and their ratio.
#
#   bench/callgrind.sh [build/release/bench/fight/bench_fight]
set -euo pipefail
bin=${1:-build/release/bench/fight/bench_fight}
filter=${BENCH_FILTER:-BM_FightFrameVsBare}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # $1: function whose inclusive instructions are collected
    if ! valgrind --tool=callgrind --callgrind-out-file="$out/cg.$2" --toggle-collect="$1" \
        "$bin" --benchmark_filter="$filter" >/dev/null 2>"$out/log.$2"; then
        echo "callgrind failed on $bin:" >&2
        tail -20 "$out/log.$2" >&2
        exit 1
    fi
    # The summary line counts only what was collected. The whole report is
    # read: stopping early would fail the pipe under pipefail.
    callgrind_annotate "$out/cg.$2" 2>/dev/null | awk '/PROGRAM TOTALS/ && !seen {v = $1; gsub(",", "", v); print v; seen = 1}'
}
# The inclusive count of b2World::Step in the engine side's profile.
ownStep() {
    callgrind_annotate --inclusive=yes "$out/cg.engine" 2>/dev/null | awk '/b2World::Step\(/ && !seen {v = $1; gsub(",", "", v); print v; seen = 1}'
}
engine=$(count 'bench::stepEngineFrames*' engine)
copy=$(count 'bench::WorldCopy::step*' copy)
own=$(ownStep)
echo "instructions engine frames:            $engine"
echo "instructions engine's own Box2D steps: $own"
echo "instructions copy steps:               $copy"
awk -v e="$engine" -v s="$own" 'BEGIN { if (s > 0) printf "ratio engine / its own b2World::Step (instructions): %.3f\n", e / s }'
awk -v e="$engine" -v c="$copy" 'BEGIN { if (c > 0) printf "ratio engine / copy (instructions): %.3f\n", e / c }'
