#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address and undefined-
# behaviour sanitizers) in build/fuzz and runs each for SECONDS (default 60):
#   content_fuzzer  the content loader: scene build and frames, clip,
#                   controller, template
#   import_fuzzer   `save import`, with the export -> import round trip
# Seeds: the shipped content, the tests' broken files, fuzz/seeds and every
# earlier crash (fuzz/regressions). Each target's corpus grows in
# build/fuzz/corpus between runs. A crash input lands in build/fuzz/crashes;
# copy it to fuzz/regressions/<target>/ so the normal tests keep it.
# Exit status: 0 when no target crashed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
dir="$here/build/fuzz"

for tool in clang clang++; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (apt-get install clang)" >&2; exit 2; }
done
if [[ ! -f "$dir/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DINK_FUZZ=ON -DINK_TESTS=OFF -DINK_BENCH=OFF >/dev/null
fi
cmake --build "$dir" -j "$jobs" --target content_fuzzer import_fuzzer

seeds="$dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/content" "$seeds/import" "$dir/crashes"
# Content files by their path, so that two files of one name both count.
while IFS= read -r f; do
  cp "$f" "$seeds/content/$(echo "${f#"$here"/}" | tr '/ ' '__')"
done < <(find "$here/content" "$here/tests" -name '*.json' -path '*content*' | sort)
cp "$here"/fuzz/seeds/import/* "$seeds/import/"
for target in content import; do
  if compgen -G "$here/fuzz/regressions/$target/*" >/dev/null; then
    cp "$here/fuzz/regressions/$target/"* "$seeds/$target/"
  fi
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
summary=()
for target in content import; do
  corpus="$dir/corpus/$target"
  mkdir -p "$corpus"
  before=$(find "$dir/crashes" -name "$target-*" | wc -l)
  log="$dir/$target.log"
  # A slow input is reported like a crash: no content file should take
  # seconds to load.
  set +e
  "$dir/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/$target-" "$corpus" "$seeds/$target" >"$log" 2>&1
  rc=$?
  set -e
  after=$(find "$dir/crashes" -name "$target-*" | wc -l)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  size=$(find "$corpus" -type f | wc -l)
  summary+=("$target: ${runs:-?} runs in ${took:-?} s, ${rate:-?} execs/s, corpus $size files, $((after - before)) crashes")
  if [[ $rc -ne 0 || $after -ne $before ]]; then
    status=1
    echo "fuzz.sh: $target stopped (exit $rc); see $log" >&2
    grep -m1 -E "^==[0-9]+==ERROR|runtime error|ERROR: libFuzzer" "$log" >&2 || true
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
