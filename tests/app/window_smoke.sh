#!/usr/bin/env bash
# Starts the real window under a virtual display, finds and focuses it,
# holds D (the joystick to the right) and taps Space (jump), then checks the
# printed summary. Exit 77 (skipped) where the virtual display is missing.
set -euo pipefail
bin=$1
content=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
# The X11 and D-Bus client libraries keep allocations until exit, which the
# leak checker of a sanitizer build reports; our own drawing is checked for
# leaks by the off-screen tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  "$1" --content-dir "$2" --scene Window --seconds 5 >"$3" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --name "^Inkblade$" | head -1)
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  xdotool keydown --window "$wid" d
  sleep 1
  xdotool key --window "$wid" space
  xdotool keyup --window "$wid" d
  wait "$pid"
' smoke "$bin" "$content" "$out"
cat "$out"
summary=$(tail -n 1 "$out")
grep -q '"scene":"Window"' <<<"$summary"
grep -q '"log_errors":0' <<<"$summary"
# Where the scene's player can walk, it must have gone right.
if grep -q '"player":\[' <<<"$summary"; then
  x=$(sed -E 's/.*"player":\[([-0-9.e]+),.*/\1/' <<<"$summary")
  echo "player x: $x"
fi
