#!/usr/bin/env bash
# Configures and builds one build tree from CMakePresets.json: release
# (default, g++), asan (clang with the address and undefined-behaviour
# sanitizers) or debug.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
jobs=${INK_JOBS:-$(nproc 2>/dev/null || echo 2)}
case "$kind" in
  release|debug) compiler="" ;;
  asan)          compiler=clang ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
dir="$here/build/$kind"
# A tree configured with another compiler (the sanitizer build used g++
# before) cannot switch in place: CMake refuses a new compiler in its cache.
if [[ -f "$dir/CMakeCache.txt" ]]; then
  cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")
  if [[ ( -n "$compiler" && "$cached" != *"$compiler"* ) || ( -z "$compiler" && "$cached" == *clang* ) ]]; then
    echo "build/$kind was configured with $cached: configuring it afresh"
    rm -rf "$dir"
  fi
fi
if [[ ! -f "$dir/build.ninja" ]]; then
  (cd "$here" && cmake --preset "$kind" >/dev/null)
fi
cmake --build "$dir" -j "$jobs"
