#!/usr/bin/env python3
"""Cuts a rendered score to its loop: the score's own length (its end of
track, at its tempo), with everything rendered past that point (the reverb
and the last notes' ring) mixed into the loop's start, and the level brought
to a common peak. Used by scripts/render_music.sh.

    loop_music.py SCORE.mid RENDERED.wav OUT.wav
"""
import array
import struct
import sys
import wave


def score_seconds(path):
    data = open(path, "rb").read()
    ppq = struct.unpack(">H", data[12:14])[0]
    tempo = 500000
    longest = 0
    at = 14
    while at < len(data):
        kind, size = data[at:at + 4], struct.unpack(">I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        at += 8 + size
        if kind != b"MTrk":
            continue
        i, tick, status = 0, 0, 0
        while i < len(body):
            delta = 0
            while True:
                b = body[i]
                i += 1
                delta = (delta << 7) | (b & 0x7F)
                if not b & 0x80:
                    break
            tick += delta
            if body[i] == 0xFF:
                meta, length = body[i + 1], body[i + 2]
                if meta == 0x51:
                    tempo = int.from_bytes(body[i + 3:i + 6], "big")
                i += 3 + length
                continue
            if body[i] & 0x80:
                status = body[i]
                i += 1
            i += 1 if status & 0xF0 in (0xC0, 0xD0) else 2
        longest = max(longest, tick)
    return longest / ppq * tempo / 1e6


def main():
    score, rendered, out = sys.argv[1:4]
    seconds = score_seconds(score)
    with wave.open(rendered, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        samples = array.array("h", w.readframes(w.getnframes()))
    assert width == 2
    frames = int(round(seconds * rate))
    loop = samples[:frames * channels]
    if len(loop) < frames * channels:
        loop.extend([0] * (frames * channels - len(loop)))
    tail = samples[frames * channels:]
    mixed = [loop[i] + (tail[i] if i < len(tail) else 0) for i in range(len(loop))]
    peak = max(1, max(abs(v) for v in mixed))
    # Music sits under the effects: a peak at about half of full scale.
    scale = 0.5 * 32767 / peak
    result = array.array("h", (int(max(-32767, min(32767, v * scale))) for v in mixed))
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(result.tobytes())


if __name__ == "__main__":
    main()
