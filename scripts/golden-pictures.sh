#!/usr/bin/env bash
# Draws the golden pictures again (tests/pictures/pictures.txt says which)
# with the Release build, into tests/pictures/golden/. Review the new
# pictures before committing them: they are what the pictures test holds
# every later drawing to.
#   scripts/golden-pictures.sh [path to inkblade]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build/release/app/inkblade}
if [[ ! -x "$game" ]]; then
  echo "no game at $game: run ./scripts/build.sh release first" >&2
  exit 1
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out="$here/tests/pictures/golden"
mkdir -p "$out"
while read -r name frames seed scene; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --content-dir "$here/content" --data-dir "$data/$name" \
    --screenshot "$out/$name.png" --frames "$frames" --scene "$scene" --bot --seed "$seed" >/dev/null
  echo "$out/$name.png"
done < "$here/tests/pictures/pictures.txt"
