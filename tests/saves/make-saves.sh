#!/usr/bin/env bash
# Makes after-map7.json, after-map15.json and after-map23.json: the bot plays
# the campaign map by map, from a fresh save, into a scratch data folder, and
# the store is exported after maps 7, 15 and 23. A map the bot does not win
# on seed 1 is tried again on the next seeds (up to 5); a map it never wins
# earns what its lost runs earned (nothing), and the script says so. Each
# export then has its map flags set to what its name promises: maps 1..N won
# and map N+1 open, whatever the bot managed; level, experience and coins
# are what the bot's won maps gave.
# Usage: tests/saves/make-saves.sh [path/to/inkblade]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/release/app/inkblade}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

scene_of() {
  case $1 in 8|16|24) echo "map$1 Boss" ;; *) echo "map$1" ;; esac
}

for n in $(seq 1 23); do
  scene=$(scene_of "$n")
  won=""
  for seed in 1 2 3 4 5; do
    line=$("$bin" --data-dir "$data" --headless --scene "$scene" --bot --seed "$seed" 2>/dev/null)
    echo "$scene seed $seed: $line"
    if [[ $line == *'"outcome":"completed"'* ]]; then won=1; break; fi
  done
  [[ -n $won ]] || echo "warning: the bot did not win $scene; its progress is left as it is" >&2
  case $n in
    7|15|23)
      out="$here/after-map$n.json"
      "$bin" --data-dir "$data" save export "$out"
      python3 - "$out" "$n" <<'PY'
import json, sys
path, won = sys.argv[1], int(sys.argv[2])
doc = json.load(open(path))
for v in doc["values"]:
    if v["key"] in ("completed", "maps"):
        flags = [f for f in v["value"].split(";") if f]
        last = won if v["key"] == "completed" else won + 1
        v["value"] = "".join(("True" if i < last or f == "True" else "False") + ";" for i, f in enumerate(flags))
json.dump(doc, open(path, "w"), indent=2)
open(path, "a").write("\n")
PY
      ;;
  esac
done
