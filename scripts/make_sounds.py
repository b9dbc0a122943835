#!/usr/bin/env python3
"""Synthesizes the game's sound effects into content/sounds/ as mono 16-bit WAV.

The music is not made here: its scores are scripts/make_music.py's, rendered
by scripts/render_music.sh.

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


def layered(*layers):
    """Sums layers of unequal lengths. A phone's speaker gives little under
    300 Hz, so every low body gets a layer in the band it does give."""
    total = max(len(l) for l, _ in layers)
    out = [0.0] * total
    for samples, gain in layers:
        for i, v in enumerate(samples):
            out[i] += gain * v
    return out


def drive(samples, amount):
    """Rounds the peaks off (tanh) so a sound is louder for its peak, with
    overtones a small speaker can play."""
    peak = max(1e-9, max(abs(v) for v in samples))
    norm = math.tanh(amount)
    return [math.tanh(amount * v / peak) / norm for v in samples]


def slap(rng, length, centre):
    """A short bright noise burst: the part of a blow a small speaker plays."""
    total = n(length)
    bp = BandPass(0.6)
    return [bp(rng.uniform(-1, 1), centre) * math.exp(-(i / RATE) * 55) for i in range(total)]


def knock(length, freq):
    """A damped tone with its overtones, pitched where a phone can play it."""
    total = n(length)
    out = []
    for i in range(total):
        t = i / RATE
        out.append((math.sin(TAU * freq * t) + 0.5 * math.sin(TAU * 2.1 * freq * t)
                    + 0.25 * math.sin(TAU * 3.3 * freq * t)) * math.exp(-t * 30))
    return out


def breath(rng, length, centre):
    total = n(length)
    bp = BandPass(0.4)
    return [bp(rng.uniform(-1, 1), centre) * env(i, total, 0.02, length * 0.6) for i in range(total)]


def creak(rng, length, freq):
    """The wood of a heavy haft: a rough low buzz that rises with the swing."""
    total = n(length)
    bp = BandPass(0.3)
    out = []
    phase = 0.0
    for i in range(total):
        p = i / total
        phase += freq * (1 + 0.5 * p) / RATE
        saw = 2 * (phase % 1.0) - 1
        out.append(bp(saw + 0.3 * rng.uniform(-1, 1), 700 + 600 * p) * env(i, total, length * 0.4, length * 0.4))
    return out


def shimmer(rng, length, base):
    """Glassy partials that ring and fade: the sound of a charged weapon."""
    total = n(length)
    partials = [(base * k * rng.uniform(0.99, 1.01), 1 / k) for k in (1, 1.5, 2.02, 3.01)]
    out = []
    for i in range(total):
        t = i / RATE
        wob = 1 + 0.01 * math.sin(TAU * 6 * t)
        out.append(sum(a * math.sin(TAU * f * wob * t) for f, a in partials) * env(i, total, 0.05, length * 0.7))
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "sounds")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20240607)
    sounds = {
        # The sword: a light blade's whistle. Swings are driven a little (the
        # killing one sounds with a scream and has to come through it), the
        # spells more, so a spell stays bigger than a swing.
        "swing1": drive(swing(rng, 0.22, 500, 2500), 1.6),
        "swing2": drive(swing(rng, 0.26, 400, 2000), 1.6),
        "swing3": drive(swing(rng, 0.30, 300, 3000), 1.6),
        "weapon_spell": drive(layered((swing(rng, 0.7, 200, 4000), 1.0), (shimmer(rng, 0.7, 880), 0.35)), 2.0),
        # The shovel and the cudgel: a heavy head on a wooden haft.
        "swing_heavy1": drive(layered((swing(rng, 0.32, 250, 1300), 1.0), (creak(rng, 0.32, 90), 0.5)), 1.6),
        "swing_heavy2": drive(layered((swing(rng, 0.36, 200, 1100), 1.0), (creak(rng, 0.36, 80), 0.5)), 1.6),
        "swing_heavy3": drive(layered((swing(rng, 0.40, 180, 1500), 1.0), (creak(rng, 0.40, 70), 0.6)), 1.6),
        # Low and slow to rise, the heavy spell drowned under the docks' and
        # the desert's music and the screams it brings: a crack and a knock
        # open it now, and it is driven. Their noise has a source of its own,
        # so every other sound here stays as it was.
        "weapon_spell_heavy": drive(layered((swing(rng, 0.8, 150, 2200), 1.0), (creak(rng, 0.8, 60), 0.6),
                                            (crumble(rng, 0.8), 0.4),
                                            (slap(random.Random(4024), 0.14, 2400), 1.2),
                                            (knock(0.3, 310), 0.6)), 2.5),
        # The staff and the stave: a long pole that hums.
        "swing_pole1": drive(layered((swing(rng, 0.28, 350, 1800), 1.0), (shimmer(rng, 0.28, 330), 0.25)), 1.6),
        "swing_pole2": drive(layered((swing(rng, 0.30, 300, 1600), 1.0), (shimmer(rng, 0.30, 392), 0.25)), 1.6),
        "swing_pole3": drive(layered((swing(rng, 0.34, 280, 2200), 1.0), (shimmer(rng, 0.34, 440), 0.25)), 1.6),
        "weapon_spell_magic": drive(layered((shimmer(rng, 0.9, 523), 1.0), (swing(rng, 0.9, 300, 5000), 0.6)), 2.0),
        # Blows: the thump for a good speaker, a knock and a slap for a phone's;
        # driven, or a boss's punch is lost under the player's swings.
        "hit1": drive(layered((hit(rng, 0.16, 90), 1.0), (knock(0.12, 420), 0.5), (slap(rng, 0.08, 2600), 0.8)), 2.0),
        "hit2": drive(layered((hit(rng, 0.18, 70), 1.0), (knock(0.12, 360), 0.5), (slap(rng, 0.08, 2100), 0.8)), 2.0),
        "hit3": drive(layered((hit(rng, 0.14, 110), 1.0), (knock(0.10, 500), 0.5), (slap(rng, 0.07, 3200), 0.8)), 2.0),
        # Voices: the buzz with its formants, a breath on top, an octave up.
        "scream1": layered((scream(rng, 0.6, 520, 300, 0.1), 1.0), (scream(rng, 0.6, 1040, 600, 0.05), 0.35),
                           (breath(rng, 0.5, 2500), 0.4)),
        "scream2": layered((scream(rng, 0.7, 440, 220, 0.2), 1.0), (scream(rng, 0.7, 880, 440, 0.1), 0.35),
                           (breath(rng, 0.6, 2200), 0.4)),
        "scream3": layered((scream(rng, 0.5, 650, 380, 0.1), 1.0), (scream(rng, 0.5, 1300, 760, 0.05), 0.35),
                           (breath(rng, 0.4, 2800), 0.4)),
        "scream4": layered((scream(rng, 0.8, 360, 180, 0.3), 1.0), (scream(rng, 0.8, 720, 360, 0.15), 0.35),
                           (breath(rng, 0.7, 2000), 0.4)),
        # The boss: the low roar, a growl in the middle and a rasp on top.
        "boss_roar": layered((roar(rng, 1.4), 1.0), (scream(rng, 1.4, 180, 140, 0.5), 0.6),
                             (breath(rng, 1.3, 1800), 0.5)),
        "boulder_break": layered((crumble(rng, 0.8), 1.0), (slap(rng, 0.12, 1800), 0.6)),
        # Coins: two chimes and the clink of metal on metal.
        # Driven: the clink comes with a kill's scream and has to ring over it.
        "coins": drive(layered((coins(rng, 0.35), 1.0), (slap(rng, 0.05, 5200), 0.5), (knock(0.2, 1320), 0.25)), 1.8),
    }
    for name, samples in sounds.items():
        write(folder, name, samples)

if __name__ == "__main__":
    main()
