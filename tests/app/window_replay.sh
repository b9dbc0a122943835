#!/usr/bin/env bash
# A short play in the real window under a virtual display, recorded: the
# keyboard walks and jumps, the mouse drags the joystick and clicks the jump
# button; then the replay is played headless and must match at every
# checkpoint and end on the window's final hash. Exit 77 (skipped) where the
# virtual display is missing.
set -euo pipefail
bin=$1
content=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
# See window_smoke.sh: the X11 client libraries keep allocations until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  "$1" --content-dir "$2" --scene map1 --data-dir "$3/data" --seconds 7 --record "$3/play.replay" >"$3/window.out" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --name "^Inkblade$" | head -1)
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  xdotool keydown --window "$wid" d; sleep 1; xdotool key --window "$wid" space; xdotool keyup --window "$wid" d
  xdotool keydown --window "$wid" j; sleep 0.5; xdotool keyup --window "$wid" j
  # The joystick (bottom left) dragged to the right, then the jump button.
  xdotool mousemove --window "$wid" 173 554 mousedown 1; sleep 0.1
  xdotool mousemove --window "$wid" 260 554; sleep 0.8; xdotool mouseup 1
  xdotool mousemove --window "$wid" 980 620 click 1
  wait "$pid"
' replay "$bin" "$content" "$work"
cat "$work/window.out"
window_hash=$(sed -nE 's/.*"state_hash":"([0-9a-f]+)".*/\1/p' "$work/window.out" | tail -1)
[[ -n "$window_hash" ]] || { echo "the window run printed no state hash"; exit 1; }
echo "controls taped: $(grep -c '^c ' "$work/play.replay")"
grep -q '^c .* d .*Joystick$' "$work/play.replay" || { echo "no joystick press was taped"; exit 1; }
mkdir "$work/replay-data"
"$bin" --content-dir "$content" --data-dir "$work/replay-data" --replay "$work/play.replay" >"$work/replay.out"
cat "$work/replay.out"
grep -q '"replay":"match"' "$work/replay.out"
grep -q "\"state_hash\":\"$window_hash\"" "$work/replay.out" || { echo "the replay ended on another hash than $window_hash"; exit 1; }
