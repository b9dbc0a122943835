#!/bin/sh
# Renders the scores in scripts/scores/ (written by scripts/make_music.py)
# into the Ogg Vorbis loops the game plays, content/sounds/music_*.ogg, with
# FluidSynth and the General MIDI sound font Debian ships:
#   apt-get install fluidsynth fluid-soundfont-gm vorbis-tools
#   scripts/render_music.sh
# Each loop is cut to its score's length, with the reverb's tail laid over
# its start, so it comes round without a gap or a click.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
font=${SOUND_FONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
for tool in fluidsynth oggenc python3; do
    command -v "$tool" >/dev/null || { echo "render_music: $tool is missing (apt-get install fluidsynth fluid-soundfont-gm vorbis-tools)" >&2; exit 1; }
done
[ -f "$font" ] || { echo "render_music: no sound font at $font (apt-get install fluid-soundfont-gm)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for score in "$here"/scores/music_*.mid; do
    name=$(basename "$score" .mid)
    fluidsynth -q -n -i -g 0.6 -r 44100 -F "$tmp/$name.raw.wav" "$font" "$score" >/dev/null
    python3 "$here/loop_music.py" "$score" "$tmp/$name.raw.wav" "$tmp/$name.wav"
    oggenc -Q -q 4 -o "$root/content/sounds/$name.ogg" "$tmp/$name.wav"
    echo "$name.ogg"
done
