#!/usr/bin/env bash
# Plays the shipped campaign headless with the bot and prints one markdown
# table per group: maps 1-7 from a fresh save on seeds 1-5; maps 9-15 and
# 17-23 from their location's save (tests/saves) on seeds 1-3; and map1
# without the bot, where the idle player must die. Each run gets a fresh data
# folder so no run sees another's progress. Not part of ./test: it takes a
# minute or two and reads as a report, not a verdict.
# Usage: scripts/fight-tables.sh [path/to/inkblade]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/release/app/inkblade}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# run SAVE SCENE SEED [extra args...]: prints the run's summary line.
run() {
  local save=$1 scene=$2 seed=$3
  shift 3
  local data
  data=$(mktemp -d "$scratch/run.XXXXXX")
  if [[ -n $save ]]; then
    "$bin" --data-dir "$data" save import "$root/tests/saves/$save" >/dev/null
  fi
  "$bin" --headless --scene "$scene" --seed "$seed" --data-dir "$data" "$@" 2>/dev/null
}

header() {
  echo
  echo "### $1"
  echo
  echo "| map | seed | outcome | kills | enemies | longest_stuck | min_health | health | log_errors |"
  echo "|---|---|---|---|---|---|---|---|---|"
}

# row SCENE SEED SUMMARY: one table row; "enemies" is what the map's spawner
# list holds in all, read from the scene file.
row() {
  python3 - "$root/content/scenes/$1.json" "$1" "$2" "$3" <<'PY'
import json, sys
path, scene, seed, line = sys.argv[1:5]
def ranked(o):
    if isinstance(o, dict):
        if o.get("type") == "NewSpawnerController":
            yield sum(r.get("count", 0) for r in o.get("EnamyRanked", []))
        for v in o.values():
            yield from ranked(v)
    elif isinstance(o, list):
        for v in o:
            yield from ranked(v)
enemies = sum(ranked(json.load(open(path))))
d = json.loads(line)
cells = [scene, seed, d["outcome"], d["kills"], enemies, d["longest_stuck"], d["min_health"], d["health"], d["log_errors"]]
print("| " + " | ".join(str(c) for c in cells) + " |")
PY
}

header "Maps 1-7, fresh save, bot"
for n in 1 2 3 4 5 6 7; do
  for seed in 1 2 3 4 5; do row "map$n" "$seed" "$(run "" "map$n" "$seed" --bot)"; done
done

for group in "9 15 after-map7.json" "17 23 after-map15.json"; do
  read -r first last save <<<"$group"
  header "Maps $first-$last, from tests/saves/$save, bot"
  for n in $(seq "$first" "$last"); do
    for seed in 1 2 3; do row "map$n" "$seed" "$(run "$save" "map$n" "$seed" --bot)"; done
  done
done

header "map1 without the bot, fresh save"
row map1 1 "$(run "" map1 1)"
