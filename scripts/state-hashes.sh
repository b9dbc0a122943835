#!/bin/sh
# The bot's end-of-run summaries for the fights whose state hash pins the
# game's behaviour: map 1 seed 7, the three boss maps after their saves, and
# two minutes of the endless map. Writes <out>/<name>.json; with a second
# folder of summaries, says which differ.
#   scripts/state-hashes.sh build/release/app/inkblade OUT [BASELINE]
set -eu
bin=$1 out=$2 base=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
run() {
    name=$1 save=$2; shift 2
    d=$(mktemp -d)
    if [ -n "$save" ]; then "$bin" save import "$root/tests/saves/$save" --data-dir "$d" >/dev/null; fi
    "$bin" --headless --data-dir "$d" "$@" >"$out/$name.json" 2>/dev/null || true
    rm -rf "$d"
}
run map1s7 "" --scene map1 --bot --seed 7
run map8 after-map7.json --scene "map8 Boss" --bot --seed 1
run map16 after-map15.json --scene "map16 Boss" --bot --seed 1
run map24 after-map23.json --scene "map24 Boss" --bot --seed 1
run endless "" --scene "Map Endless" --bot --seed 1 --seconds 120
[ -z "$base" ] && exit 0
status=0
for n in map1s7 map8 map16 map24 endless; do
    if cmp -s "$out/$n.json" "$base/$n.json"; then echo "$n: same"; else echo "$n: DIFFERS"; status=1; fi
done
exit $status
