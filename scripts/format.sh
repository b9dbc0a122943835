#!/usr/bin/env bash
# Lays out the C++ sources with clang-format (.clang-format at the top).
#   scripts/format.sh                 rewrites every tracked .cpp and .h in place
#   scripts/format.sh --check [BASE]  changes nothing; fails, naming the lines, if a
#                                     file changed against BASE is not laid out
# BASE is INK_FORMAT_BASE, else where HEAD left main (origin/main, then main).
# A tree with no base to compare against (no main) has nothing to check.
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

base=${2:-${INK_FORMAT_BASE:-}}
if [[ -z "$base" ]]; then
  for ref in origin/main main; do
    if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then
      base=$(git merge-base HEAD "$ref")
      break
    fi
  done
fi
if [[ -z "$base" ]]; then
  echo "format check: no main to compare against, nothing checked"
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
