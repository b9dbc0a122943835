#!/usr/bin/env python3
"""Listens to what the game's mixer played.

The game writes its mixed output with --record-sound FILE (a float stereo
WAV) and, beside it, FILE.cues.tsv: every sound a source started, cut off or
stopped, at the output frame it happened, and marks (scene loaded, finishing
move). This script measures the output around each cue and says whether the
sound can be heard there: the RMS in a short window after the cue against the
window before it, and the sound's own part of the mix (made again from its
file at the cue's pitch and volume) against everything else sounding then. It also looks for what a player
would notice: samples at full scale (clipping), sounds cut off by another on
the same source, music that stops or restarts, stretches of silence.

  scripts/listen.py FILE.wav              the table for one recording
  scripts/listen.py --cases OUTDIR        plays the standard cases headless
                                          (every weapon, the bosses, each
                                          location's music, the arena) and
                                          prints a table for each
  scripts/listen.py --cases OUTDIR --window   the same in a real window (Xvfb)
  scripts/listen.py --screens OUTDIR      the window from the first screen through
                                          two maps and their result panels to the
                                          menu: music in every scene, no silence

Exit status 1 when a cue that should be heard is not, or a check fails.
"""
import argparse
import array
import json
import math
import os
import shutil
import subprocess
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WINDOW = 0.12       # seconds measured before and after a cue
HEARD_DB = 1.0      # without the sound's file: heard when the window after it is this much louder
HEARD_MARGIN = -6.0 # heard when the sound is no more than 6 dB under the rest of the mix
SILENT_DB = -50.0   # a second this quiet counts as silence


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a WAV file")
    pos, rate, fmt, channels, samples = 12, 0, 0, 0, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], "little")
        body = data[pos + 8:pos + 8 + size] if size else data[pos + 8:]
        if tag == b"fmt ":
            fmt = int.from_bytes(body[0:2], "little")
            channels = int.from_bytes(body[2:4], "little")
            rate = int.from_bytes(body[4:8], "little")
        elif tag == b"data":
            # A recording cut short has no size yet: take up to the end.
            if size == 0:
                body = data[pos + 8:]
            body = body[:len(body) - len(body) % 8]
            samples = array.array("f")
            samples.frombytes(body)
            break
        pos += 8 + size + (size & 1)
    if fmt != 3 or channels != 2 or samples is None:
        raise SystemExit(f"{path}: expected a float stereo WAV as --record-sound writes")
    mono = array.array("f", [(samples[i] + samples[i + 1]) * 0.5 for i in range(0, len(samples), 2)])
    peak = max((abs(x) for x in samples), default=0.0)
    full = sum(1 for x in samples if abs(x) >= 0.999)
    return rate, mono, peak, full


def read_cues(path):
    cues = []
    with open(path) as f:
        head = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(head, line.rstrip("\n").split("\t")))
            row["frame"] = int(row["frame"])
            row["time"] = float(row["time"])
            row["position"] = float(row["position"])
            row["pitch"] = float(row["pitch"])
            row["volume"] = float(row["volume"])
            cues.append(row)
    return cues


def rms(x, a, b):
    a, b = max(0, a), min(len(x), b)
    if b <= a:
        return 0.0
    return math.sqrt(sum(v * v for v in x[a:b]) / (b - a))


def db(v):
    return 20 * math.log10(v) if v > 1e-9 else -180.0


_clips = {}


def load_clip(name, content):
    """A sound's samples (mono floats) and rate from its WAV in content, or None."""
    if name in _clips:
        return _clips[name]
    clip = None
    path = os.path.join(content, "sounds", name + ".wav")
    if os.path.exists(path):
        with wave.open(path) as w:
            if w.getsampwidth() == 2:
                s = array.array("h")
                s.frombytes(w.readframes(w.getnframes()))
                ch = w.getnchannels()
                clip = ([sum(s[i:i + ch]) / ch / 32768.0 for i in range(0, len(s), ch)], w.getframerate())
    _clips[name] = clip
    return clip


def against_rest(x, rate, frame, clip, pitch, volume):
    """The sound's own RMS where it plays and the RMS of everything else there.

    The sound's part of the mix is made again from its file at the pitch and
    volume the cue gives; the rest is the recording minus it. Up to 0.3 s.
    """
    samples, clip_rate = clip
    step = pitch * clip_rate / rate
    if step <= 0:
        return None
    n = min(int(len(samples) / step), int(0.3 * rate), len(x) - frame)
    if n <= 0:
        return None
    own = rest = 0.0
    for i in range(n):
        p = i * step
        k = int(p)
        a = samples[k] if k < len(samples) else 0.0
        b = samples[k + 1] if k + 1 < len(samples) else 0.0
        y = (a + (b - a) * (p - k)) * volume
        r = x[frame + i] - y
        own += y * y
        rest += r * r
    return math.sqrt(own / n), math.sqrt(rest / n)


def is_music(name):
    return name.startswith("music_")


def is_weapon(name):
    return name.startswith("swing") or name.startswith("weapon_spell")


def analyse(wav, content, out=sys.stdout, expect=None):
    """Prints the table for one recording; returns (problems, summary)."""
    rate, x, peak, full = read_wav(wav)
    cues = read_cues(wav + ".cues.tsv")
    w = int(WINDOW * rate)
    problems = []
    heard = {}
    print(f"\n## {os.path.basename(wav)}: {len(x) / rate:.1f} s at {rate} Hz, peak {peak:.3f} "
          f"({db(peak):.1f} dBFS), samples at full scale: {full}", file=out)
    if full:
        problems.append(f"{full} samples at full scale (clipping)")
    print("", file=out)
    print("| time s | event | sound | source | pitch | RMS before dBFS | RMS after dBFS | rise dB | "
          "sound's own dBFS / against the rest dB | heard |", file=out)
    print("|---|---|---|---|---|---|---|---|---|---|", file=out)
    last_play = {}
    in_finisher = False
    finisher_swings = []
    for c in cues:
        name, ev = c["clip"], c["event"]
        if ev == "mark":
            if name == "finishing move":
                in_finisher = True
            elif name == "finishing move ends":
                in_finisher = False
            print(f"| {c['time']:.3f} | mark | {name} | | | | | | | |", file=out)
            continue
        if ev == "play":
            f = c["frame"]
            before = rms(x, f - w, f)
            after = rms(x, f, f + w)
            rise = db(after) - db(before)
            clip = load_clip(name, content)
            parts = against_rest(x, rate, f, clip, c["pitch"], c["volume"]) if clip else None
            margin = db(parts[0]) - db(parts[1]) if parts else None
            # Heard: the sound is within HEARD_MARGIN of everything else
            # sounding with it; the music, when it plays at all.
            if is_music(name):
                ok = db(after) > SILENT_DB
            elif margin is not None:
                ok = margin >= HEARD_MARGIN
            else:
                ok = rise >= HEARD_DB
            # Two weapon sounds within a blink: one swing heard twice.
            doubled = False
            if is_weapon(name):
                prev = last_play.get("weapon")
                doubled = prev is not None and c["time"] - prev[1] < 0.05
                last_play["weapon"] = (name, c["time"])
            if in_finisher and is_weapon(name):
                finisher_swings.append(ok)
            if doubled:
                problems.append(f"{name} at {c['time']:.3f} s started twice")
            heard.setdefault(name, []).append(ok)
            print(f"| {c['time']:.3f} | play | {name} | {c['slot']} | {c['pitch']:.2f} | {db(before):.1f} | "
                  f"{db(after):.1f} | {rise:+.1f} | {'' if margin is None else f'{db(parts[0]):.1f} / {margin:+.1f}'} | "
                  f"{'yes' if ok else 'NO'}{' (doubled)' if doubled else ''} |", file=out)
        else:
            note = ""
            if ev == "cut" and not is_music(name):
                note = f"cut at {c['position']:.2f} s"
            print(f"| {c['time']:.3f} | {ev} | {name} | {c['slot']} | {c['pitch']:.2f} | | | | | {note} |", file=out)
    # The music: where it plays, and whether the mix falls silent under it.
    seconds = len(x) // rate
    music = [c for c in cues if is_music(c["clip"]) and c["event"] == "play"]
    # The screens before the first music (consent, splash) are silent by design.
    first = music[0]["frame"] // rate + 1 if music else 0
    quiet = [s for s in range(first, seconds) if db(rms(x, s * rate, (s + 1) * rate)) < SILENT_DB]
    levels = [db(rms(x, s * rate, (s + 1) * rate)) for s in range(first, seconds)]
    print("", file=out)
    print(f"Per-second RMS, dBFS: min {min(levels, default=0):.1f}, median "
          f"{sorted(levels)[len(levels) // 2] if levels else 0:.1f}, max {max(levels, default=0):.1f} "
          f"(from the first music on); silent seconds (< {SILENT_DB:.0f} dBFS): {quiet if quiet else 'none'}",
          file=out)
    print("Music: " + (", ".join(f"{c['clip']} from {c['time']:.2f} s" for c in music) or "none"), file=out)
    # The music alone: 50 ms blocks where no effect sounds, from the first
    # effect on (under the fight).
    busy = []
    for c in cues:
        if c["event"] != "play" or is_music(c["clip"]):
            continue
        clip = load_clip(c["clip"], content)
        length = len(clip[0]) / clip[1] / max(c["pitch"], 0.25) if clip else 1.0
        busy.append((c["frame"], c["frame"] + int(length * rate)))
    busy.sort()
    block = rate // 20
    alone = []
    if busy:
        j = 0
        for a in range(busy[0][0], len(x) - block, block):
            while j < len(busy) and busy[j][1] < a:
                j += 1
            if not any(s0 < a + block and e0 > a for s0, e0 in busy[j:j + 8]):
                alone.append(db(rms(x, a, a + block)))
    if alone:
        alone.sort()
        print(f"Music alone under the fight: {len(alone) * 0.05:.1f} s between the effects, median "
              f"{alone[len(alone) // 2]:.1f} dBFS, quietest tenth {alone[len(alone) // 10]:.1f} dBFS", file=out)
        if music and alone[len(alone) // 2] < SILENT_DB:
            problems.append("the music is not heard between the effects")
    summary = {}
    for name, oks in sorted(heard.items()):
        summary[name] = (sum(oks), len(oks))
    summary["finishing-move swings"] = (sum(finisher_swings), len(finisher_swings))
    dropped = [c["clip"][len("dropped "):] for c in cues if c["event"] == "mark" and c["clip"].startswith("dropped ")]
    print(f"Dropped by a full pool: {len(dropped)}" + (f" ({', '.join(sorted(set(dropped)))})" if dropped else ""),
          file=out)
    cut = [c for c in cues if c["event"] == "cut" and not is_music(c["clip"])]
    print(f"Cut off by the next sound on their source: {len(cut)}" +
          (" (" + ", ".join(f"{c['clip']} at {c['position']:.2f} s" for c in cut) + ")" if cut else ""), file=out)
    marks = sum(1 for c in cues if c["event"] == "mark" and c["clip"] == "finishing move")
    print(f"Finishing moves: {marks}; weapon sounds during them heard / played: "
          f"{sum(finisher_swings)}/{len(finisher_swings)}", file=out)
    print("Heard / played: " + ", ".join(f"{k} {a}/{b}" for k, (a, b) in summary.items()), file=out)
    for name in expect or []:
        a, b = summary.get(name, (0, 0))
        if b == 0:
            problems.append(f"{name} never played")
        elif a == 0:
            problems.append(f"{name} played {b}x and never heard")
    if quiet:
        problems.append(f"silent seconds {quiet}")
    for p in problems:
        print(f"PROBLEM: {p}", file=out)
    return problems, summary


def write_save(base, path, weapon):
    """A copy of a save with `weapon` bought and worn."""
    with open(base) as f:
        save = json.load(f)
    values = [v for v in save["values"] if v["key"] not in ("Equipment", weapon)]
    values.append({"key": "Equipment", "type": "string", "value": f"{weapon};null;null;"})
    values.append({"key": weapon, "type": "string", "value": "True;1;1;1"})
    save["values"] = values
    with open(path, "w") as f:
        json.dump(save, f)


# name, scene, save (None: a new player), weapon, seconds, sounds that must be heard
CASES = [
    ("sword-outskirts", "map1", None, None, 40, ["swing1", "swing2", "swing3", "weapon_spell", "coins", "music_outskirts"]),
    ("shovel-docks", "map9", "after-map7.json", "Shovel", 40,
     ["swing_heavy1", "swing_heavy2", "swing_heavy3", "weapon_spell_heavy", "music_docks"]),
    ("cudgel-desert", "map17", "after-map15.json", "Cudgel", 40,
     ["swing_heavy1", "swing_heavy2", "swing_heavy3", "weapon_spell_heavy", "music_desert"]),
    ("staff-docks", "map10", "after-map7.json", "Staff", 40,
     ["swing_pole1", "swing_pole2", "swing_pole3", "weapon_spell_magic", "music_docks"]),
    ("stave-arena", "Map Endless", "after-map23.json", "Stave", 60,
     ["swing_pole1", "swing_pole2", "swing_pole3", "weapon_spell_magic", "music_arena"]),
    ("boss-outskirts", "map8 Boss", "after-map7.json", None, 70, ["hit1", "music_outskirts"]),
    ("boss-desert", "map24 Boss", "after-map23.json", None, 90, ["boss_roar", "music_desert"]),
]


def run_case(case, outdir, binary, window, seed):
    name, scene, save, weapon, seconds, expect = case
    data = os.path.join(outdir, name + ".data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    if save:
        src = os.path.join(ROOT, "tests", "saves", save)
        if weapon:
            tmp = os.path.join(outdir, name + ".save.json")
            write_save(src, tmp, weapon)
            src = tmp
        subprocess.run([binary, "save", "import", src, "--data-dir", data], check=True, stdout=subprocess.DEVNULL)
    wav = os.path.join(outdir, name + ".wav")
    args = ["--scene", scene, "--bot", "--seed", str(seed), "--seconds", str(seconds), "--data-dir", data,
            "--record-sound", wav]
    if window:
        env = dict(os.environ)
        # A display nobody else is using.
        number = next(n for n in range(120, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                      and not os.path.exists(f"/tmp/.X{n}-lock"))
        display = f":{number}"
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x720x24"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            env["DISPLAY"] = display
            # No sound card here: SDL's disk driver takes the device's output
            # at its real pace on its own thread, as a sound card would.
            env.setdefault("SDL_AUDIODRIVER", "disk")
            env.setdefault("SDL_DISKAUDIOFILE", os.path.join(outdir, name + ".device.raw"))
            import time
            time.sleep(1)
            r = subprocess.run([binary] + args, env=env, capture_output=True, text=True, timeout=seconds * 4 + 60)
        finally:
            xvfb.terminate()
            xvfb.wait()
    else:
        r = subprocess.run([binary, "--headless"] + args, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        return [f"{name}: the game exited with {r.returncode}: {r.stderr.strip()[:300]}"], {}, ""
    return (*analyse(wav, os.path.join(ROOT, "content"), expect=expect), r.stdout.strip())


# The screens a player goes through, by clicks at 1280x720: consent, the
# splash, the menu, the map list, map 1 (the bot plays it), its result panel,
# Next, map 2, its result panel, Maps (back to the menu scene). Each step: what
# to do, then seconds to wait.
SCREENS = [
    ("click 813 553", 3),   # Accept
    ("key space", 2),       # Tap to start
    ("click 640 320", 2),   # Play
    ("click 350 283", 38),  # map 1: the fight and its result panel
    ("click 880 546", 42),  # Next: map 2 and its result panel
    ("click 640 546", 8),   # Maps: the menu scene again
]


def run_screens(outdir, binary, seed):
    """The window from the first screen to the menu again, recorded."""
    import time
    os.makedirs(outdir, exist_ok=True)
    data = os.path.join(outdir, "screens.data")
    shutil.rmtree(data, ignore_errors=True)
    wav = os.path.join(outdir, "screens.wav")
    number = next(n for n in range(120, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                  and not os.path.exists(f"/tmp/.X{n}-lock"))
    env = dict(os.environ, DISPLAY=f":{number}")
    env.setdefault("SDL_AUDIODRIVER", "disk")
    env.setdefault("SDL_DISKAUDIOFILE", os.path.join(outdir, "screens.device.raw"))
    xvfb = subprocess.Popen(["Xvfb", env["DISPLAY"], "-screen", "0", "1280x720x24"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        game = subprocess.Popen([binary, "--bot", "--seed", str(seed), "--data-dir", data, "--record-sound", wav],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(3)
        for step, wait in SCREENS:
            verb, *rest = step.split()
            if verb == "click":
                subprocess.run(["xdotool", "mousemove", rest[0], rest[1], "click", "1"], env=env)
            else:
                subprocess.run(["xdotool", "key", rest[0]], env=env)
            time.sleep(wait)
        game.terminate()  # SDL turns it into a quit: the recording is finished
        game.wait(timeout=20)
    finally:
        xvfb.terminate()
        xvfb.wait()
    problems, _ = analyse(wav, os.path.join(ROOT, "content"))
    rate, x, _, _ = read_wav(wav)
    cues = read_cues(wav + ".cues.tsv")
    scenes = [c for c in cues if c["event"] == "mark" and c["clip"].startswith("scene ")]
    print("\n| scene | from s | to s | music started | quietest second dBFS |")
    print("|---|---|---|---|---|")
    for i, sc in enumerate(scenes):
        end = scenes[i + 1]["frame"] if i + 1 < len(scenes) else len(x)
        music = [c["clip"] for c in cues if c["event"] == "play" and is_music(c["clip"]) and c["frame"] == sc["frame"]]
        secs = [db(rms(x, a, a + rate)) for a in range(sc["frame"], end - rate + 1, rate)]
        low = min(secs) if secs else None
        name = sc["clip"][len("scene "):]
        print(f"| {name} | {sc['time']:.1f} | {end / rate:.1f} | {', '.join(music) or '-'} | "
              f"{'' if low is None else f'{low:.1f}'} |")
        if name.startswith("map") or name == "Menu":
            if not music:
                problems.append(f"{name}: no music")
            if low is not None and low < SILENT_DB:
                problems.append(f"{name}: a silent second")
    for p in problems:
        print(f"PROBLEM: {p}")
    return problems


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("wav", nargs="?", help="a recording made with --record-sound")
    p.add_argument("--cases", metavar="OUTDIR", help="play the standard cases into OUTDIR")
    p.add_argument("--window", action="store_true", help="with --cases: in a real window under Xvfb")
    p.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "app", "inkblade"))
    p.add_argument("--content", default=os.path.join(ROOT, "content"))
    p.add_argument("--seed", type=int, default=7)
    p.add_argument("--only", help="with --cases: only the cases whose name contains this")
    p.add_argument("--screens", metavar="OUTDIR",
                   help="in a window under Xvfb, from the first screen through two maps to the menu again")
    a = p.parse_args()
    if a.screens:
        return 1 if run_screens(a.screens, a.bin, a.seed) else 0
    if a.cases:
        os.makedirs(a.cases, exist_ok=True)
        problems = []
        rows = []
        for case in CASES:
            if a.only and a.only not in case[0]:
                continue
            weapon = case[3] or "the save's weapon"
            print(f"\n# {case[0]}: {case[1]}, {weapon}, seed {a.seed}, "
                  f"{'window' if a.window else 'headless'}")
            probs, summary, run = run_case(case, a.cases, a.bin, a.window, a.seed)
            if run:
                print(f"run: {run}")
            problems += [f"{case[0]}: {x}" for x in probs]
            rows.append((case, summary, probs))
        print("\n# Summary\n")
        print("| case | sound | heard / played |")
        print("|---|---|---|")
        for case, summary, probs in rows:
            for name in case[5] + ["finishing-move swings"]:
                h, n = summary.get(name, (0, 0))
                print(f"| {case[0]} | {name} | {h}/{n} |")
        for x in problems:
            print(f"PROBLEM: {x}")
        return 1 if problems else 0
    if not a.wav:
        p.error("give a recording, or --cases OUTDIR")
    problems, _ = analyse(a.wav, a.content)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
