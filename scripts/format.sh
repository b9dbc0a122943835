#!/usr/bin/env bash
# Lays out the C++ sources with clang-format (.clang-format at the top).
#   scripts/format.sh                 rewrites every tracked .cpp and .h in place
#   scripts/format.sh --check         changes nothing; fails, naming the lines, if any
#                                     tracked .cpp or .h is not laid out
#   scripts/format.sh --check BASE    the same over the files changed against BASE
#                                     (and new ones not yet added): a quick look at
#                                     one's own change
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "format.sh: $format is not installed (apt-get install clang-format)" >&2
  exit 2
fi
sources=(':(glob)**/*.cpp' ':(glob)**/*.h')

if [[ "${1:-}" != "--check" ]]; then
  git ls-files -z -- "${sources[@]}" | xargs -0 -r -n 50 "$format" -i
  exit 0
fi

base=${2:-}
if [[ -z "$base" ]]; then
  # The whole tree: laid out once, it stays so.
  mapfile -d '' all < <(git ls-files -z -- "${sources[@]}")
  if ! "$format" --dry-run -Werror "${all[@]}"; then
    echo "format check: the files above are not laid out; scripts/format.sh fixes them" >&2
    exit 1
  fi
  echo "format check: all ${#all[@]} C++ files laid out"
  exit 0
fi
# Committed since the base, staged or only in the working tree; deleted files drop out.
# New files not yet added count too.
mapfile -d '' changed < <(git diff -z --name-only --diff-filter=ACMR "$base" -- "${sources[@]}"
  git ls-files -z --others --exclude-standard -- "${sources[@]}")
if [[ ${#changed[@]} -eq 0 ]]; then
  echo "format check: no C++ file changed since ${base:0:12}"
  exit 0
fi
if ! "$format" --dry-run -Werror "${changed[@]}"; then
  echo "format check: the files above are not laid out; scripts/format.sh fixes them" >&2
  exit 1
fi
echo "format check: ${#changed[@]} changed files laid out"
