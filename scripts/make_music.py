#!/usr/bin/env python3
"""Writes the music's scores as General MIDI files into scripts/scores/.

One score a place: the outskirts (a folk tune in D dorian: guitar, fiddle,
flute), the docks (a shanty in A minor: accordion, strings, tuba, toms), the
desert (E phrygian with its raised third: oboe, pizzicato, taiko) and the
arena (C minor, driving: brass, strings, timpani, kit). Each is two eight-bar
sections that loop, the melody built from a motif that answers itself.
Standard library only; seeded, so it writes the same bytes every time.
scripts/render_music.sh turns the scores into the Ogg files the game plays.

    python3 scripts/make_music.py [output folder]
"""
import os
import random
import struct
import sys

PPQ = 480


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name, channel, program=None, volume=100, pan=64):
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        self.meta(0, 0x03, name.encode())
        if program is not None:
            self.events.append((0, 1, bytes([0xC0 | channel, program])))
        self.events.append((0, 1, bytes([0xB0 | channel, 7, volume])))
        self.events.append((0, 1, bytes([0xB0 | channel, 10, pan])))
        self.events.append((0, 1, bytes([0xB0 | channel, 91, 40])))  # a little room

    def meta(self, tick, kind, data):
        self.events.append((tick, 0, b"\xff" + bytes([kind]) + vlq(len(data)) + data))

    def note(self, tick, length, pitch, velocity):
        pitch = max(0, min(127, pitch))
        velocity = max(1, min(127, velocity))
        self.events.append((tick, 3, bytes([0x90 | self.channel, pitch, velocity])))
        self.events.append((tick + max(1, length), 2, bytes([0x80 | self.channel, pitch, 0])))

    def chunk(self, end):
        data = b""
        last = 0
        for tick, _, ev in sorted(self.events, key=lambda e: (e[0], e[1])):
            data += vlq(tick - last) + ev
            last = tick
        data += vlq(max(0, end - last)) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + data


def write_midi(path, bpm, tracks, end):
    tempo = Track("tempo", 0)
    tempo.events = []
    tempo.meta(0, 0x51, struct.pack(">I", int(60_000_000 / bpm))[1:])
    tempo.meta(0, 0x58, bytes([4, 2, 24, 8]))
    chunks = [tempo.chunk(end)] + [t.chunk(end) for t in tracks]
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), PPQ))
        for c in chunks:
            f.write(c)


# Drums (channel 10), General MIDI numbers.
KICK, SNARE, HAT, OPEN_HAT, CRASH, TOM_LO, TOM_HI, TAMB, CLAP = 36, 38, 42, 46, 49, 45, 50, 54, 39


def scale_notes(root, steps):
    """Every note of the mode over the keyboard."""
    out = []
    for octave in range(-3, 5):
        for s in steps:
            out.append(root + octave * 12 + s)
    return sorted(out)


def nearest(notes, pitch):
    return min(notes, key=lambda n: (abs(n - pitch), n))


def melody(rng, bars, chords, scale, centre, beat, rhythm_a, rhythm_b):
    """A line over the chords: chord tones on the strong beats, steps of the
    mode between them; the motif of the first two bars comes back, moved to
    the harmony, in bars 3-4 and 7, and the section ends on the root."""
    line = []
    motif = None
    pitch = centre
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        rhythm = rhythm_a if bar % 4 < 2 else rhythm_b
        if bar % 4 == 2 and motif:
            # The answer: the motif again, moved by what the chord moved.
            shift = chord[0] - chords[(bar - 2) % len(chords)][0]
            for (t, l, p, v) in motif:
                line.append((t + 2 * 4 * beat, l, nearest(scale, p + shift), v))
            continue
        start = len(line)
        t = 0
        for i, length in enumerate(rhythm):
            strong = t % beat == 0 and (t // beat) % 2 == 0
            if strong:
                target = nearest([c + 12 * k for c in chord for k in range(-1, 3)], pitch + rng.choice([-3, -1, 0, 2, 4]))
            else:
                idx = scale.index(nearest(scale, pitch))
                idx += rng.choice([-1, -1, 1, 1, 2, -2])
                target = scale[max(0, min(len(scale) - 1, idx))]
            # Keep the line in a singer's range round its centre.
            while target > centre + 9:
                target -= 12
            while target < centre - 8:
                target += 12
            if bar == bars - 1 and i == len(rhythm) - 1:
                target = nearest([chords[0][0] + 12 * k for k in range(-2, 4)], centre)
            vel = 92 if strong else 76
            line.append((bar * 4 * beat + t, int(length * 0.92), target, vel + rng.randint(-6, 6)))
            pitch = target
            t += length
        if bar % 4 == 0:
            motif = line[start:]
    return line


def place_line(track, line, offset, transpose=0):
    for t, l, p, v in line:
        track.note(offset + t, l, p + transpose, v)


def outskirts(rng):
    beat = PPQ
    D = 62
    dorian = scale_notes(D, [0, 2, 3, 5, 7, 9, 10])
    # Dm  C  G  Dm | F  C  Am Dm ... two sections
    a = [[62, 65, 69], [60, 64, 67], [55, 59, 62], [62, 65, 69]]
    b = [[65, 69, 72], [60, 64, 67], [57, 60, 64], [62, 65, 69]]
    guitar = Track("guitar", 0, 25, 92, 44)
    fiddle = Track("fiddle", 1, 40, 100, 80)
    flute = Track("flute", 2, 73, 84, 64)
    bass = Track("bass", 3, 32, 100, 64)
    drums = Track("drums", 9, None, 78, 64)
    bars = 8
    sec = bars * 4 * beat
    for s, chords in enumerate([a, b]):
        off = s * sec
        for bar in range(bars):
            chord = chords[bar % 4]
            t0 = off + bar * 4 * beat
            # Strummed eighths, down on the beat, lighter up-strokes.
            for e in range(8):
                vel = 78 if e % 2 == 0 else 58
                for k, p in enumerate(chord):
                    guitar.note(t0 + e * beat // 2 + k * 12, beat // 2 - 20, p - 12 + (12 if k == 0 and e % 4 == 2 else 0), vel)
            root = chord[0] - 24
            for q, (dt, p) in enumerate([(0, root), (beat, root + 7), (2 * beat, root), (3 * beat, root + 7)]):
                bass.note(t0 + dt, beat - 40, p, 96 if q % 2 == 0 else 80)
            for q in range(4):
                drums.note(t0 + q * beat, 60, KICK if q % 2 == 0 else SNARE, 84 if q % 2 == 0 else 60)
                drums.note(t0 + q * beat + beat // 2, 40, TAMB, 50)
        tune = melody(rng, bars, chords, dorian, 74, beat, [beat, beat // 2, beat // 2, beat, beat],
                      [beat // 2] * 4 + [beat, beat])
        place_line(fiddle if s == 0 else flute, tune, off, 0 if s == 0 else 12)
        if s == 1:
            # The fiddle holds a drone under the flute's turn.
            for bar in range(bars):
                fiddle.note(off + bar * 4 * beat, 4 * beat - 30, chords[bar % 4][0], 54)
    return 112, [guitar, fiddle, flute, bass, drums], 2 * sec


def docks(rng):
    beat = PPQ
    A = 57
    minor = scale_notes(A, [0, 2, 3, 5, 7, 8, 10])
    a = [[57, 60, 64], [53, 57, 60], [55, 59, 62], [52, 56, 59]]
    b = [[57, 60, 64], [62, 65, 69], [52, 56, 59], [57, 60, 64]]
    accordion = Track("accordion", 0, 21, 96, 54)
    strings = Track("strings", 1, 48, 74, 76)
    tuba = Track("tuba", 2, 58, 100, 64)
    whistle = Track("whistle", 3, 78, 84, 70)
    drums = Track("drums", 9, None, 82, 64)
    bars = 8
    sec = bars * 4 * beat
    for s, chords in enumerate([a, b]):
        off = s * sec
        for bar in range(bars):
            chord = chords[bar % 4]
            t0 = off + bar * 4 * beat
            # The squeeze-box's oom-pah: bass note, then the chord twice.
            for q in range(4):
                if q % 2 == 0:
                    tuba.note(t0 + q * beat, beat - 60, chord[0] - 24 + (7 if q == 2 else 0), 100)
                else:
                    for p in chord:
                        accordion.note(t0 + q * beat, beat // 2, p, 74)
                        accordion.note(t0 + q * beat + beat // 2, beat // 2 - 30, p, 60)
            for p in chord:
                strings.note(t0, 4 * beat - 30, p - 12, 58)
            drums.note(t0, 80, TOM_LO, 96)
            drums.note(t0 + 2 * beat, 80, TOM_LO, 80)
            drums.note(t0 + 3 * beat + beat // 2, 60, TOM_HI, 70)
            for q in range(4):
                drums.note(t0 + q * beat + beat // 2, 40, HAT, 44)
        tune = melody(rng, bars, chords, minor, 69, beat, [beat + beat // 2, beat // 2, beat, beat],
                      [beat, beat // 2, beat // 2, beat, beat])
        place_line(accordion if s == 0 else whistle, tune, off, 12)
    return 100, [accordion, strings, tuba, whistle, drums], 2 * sec


def desert(rng):
    beat = PPQ
    E = 64
    phrygian_dominant = scale_notes(E, [0, 1, 4, 5, 7, 8, 10])
    a = [[64, 68, 71], [65, 69, 72], [64, 68, 71], [62, 65, 69]]
    b = [[65, 69, 72], [64, 68, 71], [60, 64, 67], [64, 68, 71]]
    oboe = Track("oboe", 0, 68, 92, 70)
    pizz = Track("pizzicato", 1, 45, 90, 50)
    drone = Track("drone", 2, 89, 62, 64)
    sitar = Track("sitar", 3, 104, 84, 40)
    drums = Track("drums", 9, None, 90, 64)
    taiko = Track("taiko", 4, 116, 96, 64)
    bars = 8
    sec = bars * 4 * beat
    for s, chords in enumerate([a, b]):
        off = s * sec
        for bar in range(bars):
            chord = chords[bar % 4]
            t0 = off + bar * 4 * beat
            drone.note(t0, 4 * beat - 10, 40, 70)
            drone.note(t0, 4 * beat - 10, 47, 60)
            for e in range(8):
                p = chord[[0, 1, 2, 1, 0, 2, 1, 2][e]] - 12
                pizz.note(t0 + e * beat // 2, beat // 3, p, 82 if e % 2 == 0 else 64)
            for dt, vel in [(0, 110), (int(1.5 * beat), 84), (2 * beat, 100), (int(3.5 * beat), 76)]:
                taiko.note(t0 + dt, beat // 2, 45, vel)
            for q in range(4):
                drums.note(t0 + q * beat + beat // 2, 40, TAMB, 56)
                if q % 2:
                    drums.note(t0 + q * beat, 40, CLAP, 48)
        tune = melody(rng, bars, chords, phrygian_dominant, 76, beat, [beat // 2, beat // 2, beat, beat // 4, beat // 4, beat // 2, beat],
                      [beat, beat // 2, beat // 2, beat * 2])
        place_line(oboe if s == 0 else sitar, tune, off, 0)
    return 96, [oboe, pizz, drone, sitar, taiko, drums], 2 * sec


def arena(rng):
    beat = PPQ
    C = 60
    minor = scale_notes(C, [0, 2, 3, 5, 7, 8, 11])
    a = [[60, 63, 67], [56, 60, 63], [58, 62, 65], [55, 59, 62]]
    b = [[53, 56, 60], [56, 60, 63], [55, 59, 62], [55, 59, 62]]
    brass = Track("brass", 0, 61, 96, 58)
    strings = Track("strings", 1, 48, 86, 76)
    timpani = Track("timpani", 2, 47, 100, 64)
    guitar = Track("guitar", 3, 29, 70, 40)
    drums = Track("drums", 9, None, 96, 64)
    bars = 8
    sec = bars * 4 * beat
    for s, chords in enumerate([a, b]):
        off = s * sec
        for bar in range(bars):
            chord = chords[bar % 4]
            t0 = off + bar * 4 * beat
            # Driving sixteenth strings, power chords on the guitar.
            for x in range(16):
                strings.note(t0 + x * beat // 4, beat // 4 - 20, chord[0] - 12 + (12 if x % 4 == 2 else 0), 80 if x % 4 == 0 else 62)
            for q in range(8):
                for p in (chord[0] - 24, chord[0] - 17):
                    guitar.note(t0 + q * beat // 2, beat // 2 - 40, p, 84)
            timpani.note(t0, beat, chord[0] - 24, 104)
            timpani.note(t0 + 3 * beat + beat // 2, beat // 2, chord[0] - 24, 84)
            for q in range(4):
                drums.note(t0 + q * beat, 60, KICK, 100)
                if q % 2:
                    drums.note(t0 + q * beat, 60, SNARE, 96)
                for h in range(2):
                    drums.note(t0 + q * beat + h * beat // 2, 30, HAT, 60)
            if bar == 0:
                drums.note(t0, 200, CRASH, 90)
        tune = melody(rng, bars, chords, minor, 72, beat, [beat, beat, beat // 2, beat // 2, beat],
                      [beat // 2] * 6 + [beat])
        place_line(brass, tune, off, 0 if s == 0 else 5)
    return 140, [brass, strings, timpani, guitar, drums], 2 * sec


SCORES = {"music_outskirts": outskirts, "music_docks": docks, "music_desert": desert, "music_arena": arena}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "scores")
    os.makedirs(folder, exist_ok=True)
    for i, (name, compose) in enumerate(SCORES.items()):
        rng = random.Random(4000 + i)
        bpm, tracks, end = compose(rng)
        write_midi(os.path.join(folder, name + ".mid"), bpm, tracks, end)
        print(name, "%.1f s" % (end / PPQ * 60 / bpm))


if __name__ == "__main__":
    main()
