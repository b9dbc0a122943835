#!/usr/bin/env bash
# Configures and builds one build tree: release (default) or asan.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
jobs=$(nproc 2>/dev/null || echo 2)
case "$kind" in
  release) dir="$here/build/release"; args=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan)    dir="$here/build/asan";    args=(-DCMAKE_BUILD_TYPE=Debug -DINK_SANITIZE=ON -DINK_BENCH=OFF) ;;
  debug)   dir="$here/build/debug";   args=(-DCMAKE_BUILD_TYPE=Debug) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S "$here" -B "$dir" -G Ninja "${args[@]}" >/dev/null
fi
cmake --build "$dir" -j "$jobs"
