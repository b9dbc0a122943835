#!/usr/bin/env python3
"""Synthesizes the game's sounds into content/sounds/ as mono 16-bit WAV.

Standard library only. The random source is seeded, so running it again
writes the same bytes; rerun it after changing a sound and commit the files.
    python3 scripts/make_sounds.py [output folder]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2 * math.pi


def write(folder, name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    # Effects are normalised so the mixer's volumes mean the same for each.
    scale = 0.89 / peak
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(os.path.join(folder, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def n(seconds):
    return int(seconds * RATE)


def env(i, total, attack, release):
    """Linear attack, exponential-ish release, 0..1."""
    t = i / RATE
    length = total / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = max(0.0, min(1.0, (length - t) / release)) if release > 0 else 1.0
    return a * r * r


class BandPass:
    """A state-variable filter; the centre can move per sample."""

    def __init__(self, q=0.7):
        self.low = 0.0
        self.band = 0.0
        self.q = q

    def __call__(self, x, freq):
        f = 2 * math.sin(math.pi * min(freq, RATE / 6) / RATE)
        self.low += f * self.band
        high = x - self.low - self.q * self.band
        self.band += f * high
        return self.band


class LowPass:
    def __init__(self):
        self.y = 0.0

    def __call__(self, x, freq):
        a = 1 - math.exp(-TAU * freq / RATE)
        self.y += a * (x - self.y)
        return self.y


def swing(rng, length, low, high):
    total = n(length)
    bp = BandPass(0.5)
    out = []
    for i in range(total):
        p = i / total
        # The blade's whistle rises then falls as it passes the ear.
        centre = low + (high - low) * math.sin(math.pi * p)
        out.append(bp(rng.uniform(-1, 1), centre) * env(i, total, length * 0.3, length * 0.6))
    return out


def hit(rng, length, thump):
    total = n(length)
    lp = LowPass()
    out = []
    phase = 0.0
    for i in range(total):
        t = i / RATE
        freq = thump * (1 + 3 * math.exp(-t * 40))
        phase += TAU * freq / RATE
        body = math.sin(phase) * math.exp(-t * 18)
        crack = lp(rng.uniform(-1, 1), 3000) * math.exp(-t * 60)
        out.append(body + 1.5 * crack)
    return out


def scream(rng, length, start, end, rough):
    total = n(length)
    bp1, bp2 = BandPass(0.3), BandPass(0.3)
    out = []
    phase = 0.0
    vib = rng.uniform(5, 8)
    for i in range(total):
        t = i / RATE
        p = i / total
        freq = (start + (end - start) * p) * (1 + 0.03 * math.sin(TAU * vib * t))
        phase += freq / RATE
        saw = 2 * (phase % 1.0) - 1 + rough * rng.uniform(-1, 1)
        # Two formants make the buzz read as a voice ("aah").
        voice = bp1(saw, 800) + 0.7 * bp2(saw, 1200)
        out.append(voice * env(i, total, 0.03, length * 0.5))
    return out


def roar(rng, length):
    total = n(length)
    bp = BandPass(0.4)
    lp = LowPass()
    out = []
    phase = 0.0
    for i in range(total):
        t = i / RATE
        p = i / total
        freq = 70 + 25 * math.sin(math.pi * p) + 4 * math.sin(TAU * 11 * t)
        phase += freq / RATE
        saw = 2 * (phase % 1.0) - 1
        growl = bp(saw + 0.6 * rng.uniform(-1, 1), 400 + 300 * math.sin(math.pi * p))
        out.append((growl + 0.5 * lp(saw, 200)) * env(i, total, 0.15, length * 0.5))
    return out


def crumble(rng, length):
    total = n(length)
    lp = LowPass()
    out = []
    for i in range(total):
        t = i / RATE
        grain = rng.uniform(-1, 1) if rng.random() < 0.3 + 0.7 * math.exp(-t * 6) else 0.0
        out.append(lp(grain, 900) * math.exp(-t * 4) + 0.5 * math.sin(TAU * 45 * t) * math.exp(-t * 10))
    return out


def coins(rng, length):
    total = n(length)
    out = []
    notes = [(0.0, 1568.0), (0.08, 2093.0)]
    for i in range(total):
        t = i / RATE
        s = 0.0
        for start, freq in notes:
            if t >= start:
                u = t - start
                s += (math.sin(TAU * freq * u) + 0.3 * math.sin(TAU * 2.76 * freq * u)) * math.exp(-u * 14)
        out.append(s)
    return out


def note_freq(semitone):
    return 220.0 * 2 ** (semitone / 12)


def music(rng, bpm, chords, bass_wave, lead_scale, tint):
    """A loop of four bars: pad chords, a bass line, a pattern of drums and a
    few lead notes. It ends where it starts so it loops without a seam."""
    beat = 60.0 / bpm
    bars = len(chords)
    total = n(beat * 4 * bars)
    out = [0.0] * total
    lp = LowPass()
    # Pad and bass.
    for bar, chord in enumerate(chords):
        start = n(bar * 4 * beat)
        length = n(4 * beat)
        for i in range(length):
            t = i / RATE
            k = start + i
            pad = sum(math.sin(TAU * note_freq(s) * t) + 0.3 * math.sin(TAU * 2 * note_freq(s) * t) for s in chord)
            out[k] += 0.12 * pad * min(1.0, t / 0.2) * min(1.0, (length - i) / n(0.2))
            step = int(t / (beat / 2))
            u = t - step * beat / 2
            f = note_freq(chord[0] - 24 + (12 if step % 4 == 3 else 0))
            ph = (f * u) % 1.0
            b = (2 * ph - 1) if bass_wave == "saw" else (1.0 if ph < 0.5 else -1.0)
            out[k] += 0.25 * lp(b, 500) * math.exp(-u * 5)
    # Drums: kick on 1 and 3, snare on 2 and 4, hats on eighths.
    beats = 4 * bars
    for b in range(beats):
        for half in range(2):
            at = n((b + half / 2) * beat)
            hat = n(0.05)
            for i in range(min(hat, total - at)):
                out[at + i] += 0.08 * rng.uniform(-1, 1) * (1 - i / hat)
        at = n(b * beat)
        if b % 2 == 0:
            for i in range(min(n(0.25), total - at)):
                t = i / RATE
                out[at + i] += 0.6 * math.sin(TAU * (50 + 90 * math.exp(-t * 30)) * t) * math.exp(-t * 12)
        else:
            for i in range(min(n(0.18), total - at)):
                t = i / RATE
                out[at + i] += 0.3 * rng.uniform(-1, 1) * math.exp(-t * 22) * tint
    # Lead: a short phrase over the second half.
    phrase = [rng.choice(lead_scale) for _ in range(8)]
    for j, s in enumerate(phrase):
        at = n((beats / 2 + j) * beat)
        length = n(beat * 0.9)
        f = note_freq(s + 12)
        for i in range(min(length, total - at)):
            t = i / RATE
            out[at + i] += 0.1 * (math.sin(TAU * f * t) + 0.2 * math.sin(TAU * 3 * f * t)) * math.exp(-t * 3)
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "sounds")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20240607)
    sounds = {
        "swing1": swing(rng, 0.22, 500, 2500),
        "swing2": swing(rng, 0.26, 400, 2000),
        "swing3": swing(rng, 0.30, 300, 3000),
        "weapon_spell": swing(rng, 0.7, 200, 4000),
        "hit1": hit(rng, 0.16, 90),
        "hit2": hit(rng, 0.18, 70),
        "hit3": hit(rng, 0.14, 110),
        "scream1": scream(rng, 0.6, 520, 300, 0.1),
        "scream2": scream(rng, 0.7, 440, 220, 0.2),
        "scream3": scream(rng, 0.5, 650, 380, 0.1),
        "scream4": scream(rng, 0.8, 360, 180, 0.3),
        "boss_roar": roar(rng, 1.4),
        "boulder_break": crumble(rng, 0.8),
        "coins": coins(rng, 0.35),
    }
    for name, samples in sounds.items():
        write(folder, name, samples)
    # Minor chords by location: the outskirts plain, the docks rolling, the
    # desert on a harsher scale.
    write(folder, "music_outskirts", music(rng, 120, [[0, 3, 7], [-4, 0, 3], [-2, 2, 5], [-5, -1, 2]], "square",
                                            [0, 3, 5, 7, 10], 1.0))
    write(folder, "music_docks", music(rng, 105, [[-3, 0, 4], [2, 5, 9], [-5, -1, 2], [0, 4, 7]], "saw",
                                        [0, 2, 4, 7, 9], 0.7))
    write(folder, "music_desert", music(rng, 132, [[0, 3, 7], [1, 5, 8], [0, 3, 7], [-2, 1, 5]], "saw",
                                         [0, 1, 4, 5, 7, 8], 1.2))
    # The endless arena: faster and darker, a fight that never lets up. Made
    # last, so the loops above keep their bytes.
    write(folder, "music_arena", music(rng, 140, [[0, 3, 7], [-2, 2, 5], [-4, 0, 3], [-5, -2, 2]], "square",
                                        [0, 2, 3, 7, 8], 0.9))


if __name__ == "__main__":
    main()
