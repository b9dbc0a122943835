#!/usr/bin/env bash
# Starts the real window under a virtual display, finds and focuses it,
# holds D (the joystick to the right) and taps Space (jump), then checks the
# printed summary. Exit 77 (skipped) where the virtual display is missing.
set -euo pipefail
bin=$1
content=$2
scene=${3:-Window}
# With "moves", the player must have walked right while D was held.
expect=${4:-}
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
# The X11 and D-Bus client libraries keep allocations until exit, which the
# leak checker of a sanitizer build reports; our own drawing is checked for
# leaks by the off-screen tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
out=$(mktemp)
data=$(mktemp -d)
trap 'rm -rf "$out" "$data"' EXIT
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  "$1" --content-dir "$2" --scene "$4" --data-dir "$5" --seconds 8 >"$3" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --name "^Inkblade$" | head -1)
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  # The window shows before its scene has loaded, and a sanitizer build on a
  # busy machine can take a second or more to load it: hold D long enough
  # that the player is there for part of the hold.
  xdotool keydown --window "$wid" d
  sleep 3
  xdotool key --window "$wid" space
  xdotool keyup --window "$wid" d
  wait "$pid"
' smoke "$bin" "$content" "$out" "$scene" "$data"
cat "$out"
summary=$(tail -n 1 "$out")
grep -q "\"scene\":\"$scene\"" <<<"$summary"
grep -q '"log_errors":0' <<<"$summary"
# Where the scene's player can walk, it must have gone right.
if grep -q '"player":\[' <<<"$summary"; then
  x=$(sed -E 's/.*"player":\[([-0-9.e]+),.*/\1/' <<<"$summary")
  echo "player x: $x"
  if [[ "$expect" == moves ]]; then
    awk -v x="$x" 'BEGIN { exit !(x > 1.0) }' || { echo "the player did not walk right"; exit 1; }
  fi
elif [[ "$expect" == moves ]]; then
  echo "no player in the summary"; exit 1
fi
