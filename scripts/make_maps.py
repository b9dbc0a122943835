#!/usr/bin/env python3
"""Writes the 24 campaign map scenes (content/scenes/map*.json) from one table.

Every map is MapBase with its location's backdrop; this table holds what
makes one map unlike its neighbours: the time of day (the backdrop's colours
mixed towards a light), a few props, which kinds its spawner points send, and
the difficulty knobs (how many of each rank, how many at once, the
battleground's strength). The campaign is tuned here and the scenes are
written again:

    scripts/make_maps.py            # writes content/scenes/map1.json ...
    scripts/make_maps.py --check    # exits 1 if a scene differs from the table

The enemies' strength is multiplied by the location's number (a rule of the
enemies), so the later locations' strengths are set low to make each step up
a gentle one.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")
TEMPLATES = os.path.join(ROOT, "content", "templates")

# The seven spawner points of MapBase, by name, with their place (x) and the
# kind each sends unless a map says otherwise.
POINTS = ["Spawn Enemy1", "Spawn Enemy33RoadWorker", "Spawn Enemy12", "Spawn Enemy16NotFoot",
          "Spawn Enemy23Dic", "Spawn Enemy15Strong", "Spawn Enemy32Swordman"]

PLACES = {
    1: {"backdrop": "Levels/BackdropOutskirts", "music": "music_outskirts"},
    2: {"backdrop": "Levels/BackdropDocks", "music": "music_docks"},
    3: {"backdrop": "Levels/BackdropDesert", "music": "music_desert"},
}

# The lights of the day: a colour the backdrop is mixed towards and how far.
# "day" leaves the location's own colours.
LIGHTS = {
    "day": None,
    "morning": ("#ffd9c2", 0.22),
    "noon": ("#ffffff", 0.12),
    "overcast": ("#9aa3ab", 0.35),
    "afternoon": ("#ffe2a0", 0.18),
    "dusk": ("#e9825a", 0.38),
    "evening": ("#6b5a8a", 0.40),
    "night": ("#1d2646", 0.58),
    "haze": ("#e8d3b0", 0.30),
    "storm": ("#55606e", 0.45),
}

# What each map holds. kinds: point name -> the kind it sends on this map (a
# point not named keeps MapBase's kind; a point whose rank the map does not
# list sends nobody). ranks: (rank, count) in list order.
MAPS = [
    # The outskirts: one kind at first, then one new kind a map.
    dict(n=1, loc=1, time=(1, 30), bonus=50, power=1.91, cap=1, light="morning",
         ranks=[("soldier", 6)],
         # The first map leaves room to find the controls: everyone comes from
         # the far right, 30 m off, one at a time, and the left half is the
         # player's alone.
         kinds={"Spawn Enemy1": ("Enemy1", 29), "Spawn Enemy33RoadWorker": ("Enemy1", 30)},
         props="cart"),
    dict(n=2, loc=1, time=(1, 35), bonus=60, power=1.6, cap=2, light="day",
         ranks=[("soldier", 7)], kinds={}, props="well"),
    dict(n=3, loc=1, time=(1, 40), bonus=70, power=1.59, cap=2, light="afternoon",
         ranks=[("soldier", 6), ("serge", 1)],
         kinds={"Spawn Enemy16NotFoot": ("Enemy12", None)}, props="haystacks"),
    dict(n=4, loc=1, time=(1, 40), bonus=80, power=1.41, cap=3, light="overcast",
         ranks=[("soldier", 6), ("serge", 2)], kinds={}, props="cart"),
    dict(n=5, loc=1, time=(1, 45), bonus=90, power=1.245, cap=3, light="dusk",
         ranks=[("soldier", 7), ("serge", 2), ("officer", 1)], kinds={}, props="well"),
    dict(n=6, loc=1, time=(1, 50), bonus=100, power=0.995, cap=3, light="evening",
         ranks=[("soldier", 7), ("serge", 2), ("officer", 1), ("SuperiorOfficer", 1)], kinds={},
         props="lamps"),
    dict(n=7, loc=1, time=(1, 55), bonus=110, power=0.895, cap=3, light="night",
         ranks=[("soldier", 7), ("serge", 2), ("officer", 1), ("Commandor", 1)], kinds={}, props="lamps"),
    dict(n=8, loc=1, time=(2, 30), bonus=240, power=0.6, cap=3, light="dusk", boss=True,
         ranks=[("soldier", 8), ("miniBoss", 1)],
         kinds={"Spawn Enemy1": ("Enemy18Boss1Minions", None), "Spawn Enemy33RoadWorker": ("Enemy18Boss1Minions", None),
                "Spawn Enemy16NotFoot": ("Enemy22Boss1", None)}, props="haystacks"),
    # The docks: the outskirts' kinds come along; the docks' own come one a map.
    dict(n=9, loc=2, time=(2, 0), bonus=130, power=0.995, cap=3, light="morning",
         ranks=[("soldier", 6), ("serge", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy33RoadWorker": ("Enemy1", None)},
         props="crates"),
    dict(n=10, loc=2, time=(2, 5), bonus=140, power=0.786, cap=3, light="overcast",
         ranks=[("soldier", 6), ("serge", 2)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy21NotFoot2", None)},
         props="barrels"),
    dict(n=11, loc=2, time=(2, 10), bonus=150, power=0.72, cap=3, light="noon",
         ranks=[("soldier", 6), ("serge", 2), ("officer", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy33RoadWorker": ("Enemy33RoadWorker", None),
                "Spawn Enemy12": ("Enemy21NotFoot2", None), "Spawn Enemy23Dic": ("Enemy14Ranger", None)},
         props="crates"),
    dict(n=12, loc=2, time=(2, 15), bonus=160, power=0.71, cap=3, light="afternoon",
         ranks=[("soldier", 6), ("serge", 2), ("officer", 2)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy21NotFoot2", None),
                "Spawn Enemy16NotFoot": ("Enemy16NotFoot", None), "Spawn Enemy23Dic": ("Enemy19NewEnemy", None)},
         props="bridge"),
    dict(n=13, loc=2, time=(2, 15), bonus=170, power=0.66, cap=3, light="storm",
         ranks=[("soldier", 6), ("serge", 2), ("officer", 1), ("SuperiorOfficer", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy21NotFoot2", None),
                "Spawn Enemy23Dic": ("Enemy14Ranger", None), "Spawn Enemy15Strong": ("Enemy26Dic2", None)},
         props="barrels"),
    dict(n=14, loc=2, time=(2, 20), bonus=180, power=0.722, cap=3, light="dusk",
         ranks=[("soldier", 6), ("serge", 2), ("officer", 1), ("Commandor", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy21NotFoot2", None),
                "Spawn Enemy23Dic": ("Enemy19NewEnemy", None), "Spawn Enemy32Swordman": ("Enemy31Lanser", None)},
         props="crates"),
    dict(n=15, loc=2, time=(2, 25), bonus=190, power=0.695, cap=3, light="night",
         ranks=[("soldier", 6), ("serge", 2), ("officer", 1), ("SuperiorOfficer", 1), ("Commandor", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy21NotFoot2", None),
                "Spawn Enemy23Dic": ("Enemy14Ranger", None), "Spawn Enemy15Strong": ("Enemy26Dic2", None),
                "Spawn Enemy32Swordman": ("Enemy31Lanser", None)},
         props="lamps"),
    dict(n=16, loc=2, time=(3, 0), bonus=400, power=0.618, cap=3, light="evening", boss=True,
         ranks=[("soldier", 8), ("miniBoss", 1)],
         kinds={"Spawn Enemy1": ("Enemy29Boss2Minion", None), "Spawn Enemy33RoadWorker": ("Enemy29Boss2Minion", None),
                "Spawn Enemy16NotFoot": ("Enemy25Boss2MrKrabs", None)}, props="crates"),
    # The desert: flames first, then the desert's officer and its strong one.
    dict(n=17, loc=3, time=(2, 35), bonus=210, power=0.582, cap=3, light="morning", monster=(40, 2),
         ranks=[("soldier", 6), ("serge", 2)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy13Flames", None),
                "Spawn Enemy16NotFoot": ("Enemy21NotFoot2", None)}, props="bones"),
    dict(n=18, loc=3, time=(2, 35), bonus=220, power=0.615, cap=3, light="noon", monster=(46, 3),
         ranks=[("soldier", 6), ("serge", 2), ("officer", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy13Flames", None),
                "Spawn Enemy23Dic": ("Enemy34Dic3", None)}, props="rocks"),
    dict(n=19, loc=3, time=(2, 40), bonus=230, power=0.535, cap=3, light="haze", monster=(52, 2),
         ranks=[("soldier", 6), ("serge", 2), ("officer", 1), ("SuperiorOfficer", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy13Flames", None),
                "Spawn Enemy23Dic": ("Enemy34Dic3", None), "Spawn Enemy15Strong": ("Enemy17StrongFlames", None)},
         props="bones"),
    dict(n=20, loc=3, time=(2, 45), bonus=240, power=0.455, cap=3, light="afternoon", monster=(58, 3),
         ranks=[("soldier", 6), ("serge", 2), ("officer", 2), ("SuperiorOfficer", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy13Flames", None),
                "Spawn Enemy16NotFoot": ("Enemy16NotFoot", None), "Spawn Enemy23Dic": ("Enemy14Ranger", None),
                "Spawn Enemy15Strong": ("Enemy17StrongFlames", None)}, props="rocks"),
    dict(n=21, loc=3, time=(2, 50), bonus=250, power=0.44, cap=3, light="dusk", monster=(64, 3),
         ranks=[("soldier", 6), ("serge", 2), ("officer", 2), ("SuperiorOfficer", 1), ("Commandor", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy13Flames", None),
                "Spawn Enemy23Dic": ("Enemy34Dic3", None), "Spawn Enemy15Strong": ("Enemy17StrongFlames", None),
                "Spawn Enemy32Swordman": ("Enemy31Lanser", None)}, props="bones"),
    dict(n=22, loc=3, time=(2, 50), bonus=260, power=0.517, cap=3, light="evening", monster=(70, 4),
         ranks=[("soldier", 6), ("serge", 2), ("officer", 2), ("SuperiorOfficer", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy13Flames", None),
                "Spawn Enemy16NotFoot": ("Enemy21NotFoot2", None), "Spawn Enemy23Dic": ("Enemy34Dic3", None),
                "Spawn Enemy15Strong": ("Enemy26Dic2", None)}, props="rocks"),
    dict(n=23, loc=3, time=(2, 55), bonus=270, power=0.455, cap=3, light="night", monster=(76, 2),
         ranks=[("soldier", 6), ("serge", 2), ("officer", 2), ("SuperiorOfficer", 1), ("Commandor", 1)],
         kinds={"Spawn Enemy1": ("Enemy24Krab", None), "Spawn Enemy12": ("Enemy13Flames", None),
                "Spawn Enemy23Dic": ("Enemy34Dic3", None), "Spawn Enemy15Strong": ("Enemy17StrongFlames", None)},
         props="bones"),
    dict(n=24, loc=3, time=(3, 0), bonus=560, power=0.38, cap=3, light="haze", boss=True,
         ranks=[("soldier", 8), ("miniBoss", 1)],
         kinds={"Spawn Enemy1": ("Enemy30BossDesert", 10), "Spawn Enemy15Strong": ("Enemy1", None)}, props="rocks"),
]

# Props: plain shapes behind the fighters (sorting order -66 .. -62, between
# the nearest silhouettes and the ground), each a list of (name, x, y, w, h,
# colour, shape). They carry no collider: nobody trips on them.
PROPS = {
    "cart": [("Cart", -8, 0.5, 2.4, 1.0, "#6b4a2f", "Box"), ("Cart Wheel", -8.7, 0.3, 0.7, 0.7, "#3b2a1c", "Circle"),
             ("Cart Wheel 2", -7.3, 0.3, 0.7, 0.7, "#3b2a1c", "Circle"), ("Sign", 12, 1.2, 0.15, 2.4, "#5b4330", "Box"),
             ("Sign Board", 12, 2.2, 1.6, 0.6, "#8a6a48", "Box")],
    "well": [("Well", 6, 0.5, 1.8, 1.0, "#7b7f86", "Box"), ("Well Roof", 6, 2.1, 2.2, 0.25, "#5b3f2c", "Box"),
             ("Well Post", 5.2, 1.3, 0.15, 1.6, "#5b3f2c", "Box"), ("Well Post 2", 6.8, 1.3, 0.15, 1.6, "#5b3f2c", "Box"),
             ("Stump", -14, 0.25, 1.0, 0.5, "#6b4a2f", "Box")],
    "haystacks": [("Haystack", -10, 0.6, 2.0, 1.2, "#d9b45a", "Circle"), ("Haystack 2", -8.6, 0.45, 1.4, 0.9, "#c9a44a", "Circle"),
                  ("Haystack 3", 14, 0.6, 2.0, 1.2, "#d9b45a", "Circle")],
    "lamps": [("Lamp Post", -12, 1.8, 0.15, 3.6, "#30343a", "Box"), ("Lamp", -12, 3.7, 0.6, 0.4, "#ffe9a8", "Box"),
              ("Lamp Post 2", 10, 1.8, 0.15, 3.6, "#30343a", "Box"), ("Lamp 2", 10, 3.7, 0.6, 0.4, "#ffe9a8", "Box")],
    "crates": [("Crate", -6, 0.5, 1.0, 1.0, "#9a7444", "Box"), ("Crate 2", -4.9, 0.5, 1.0, 1.0, "#8a6434", "Box"),
               ("Crate 3", -5.45, 1.5, 1.0, 1.0, "#9a7444", "Box"), ("Net Pile", 15, 0.3, 2.2, 0.6, "#5a6a5a", "Circle")],
    "barrels": [("Barrel", 7, 0.55, 0.8, 1.1, "#6a4a3a", "Box"), ("Barrel 2", 7.9, 0.55, 0.8, 1.1, "#5a3a2a", "Box"),
                ("Barrel 3", -13, 0.55, 0.8, 1.1, "#6a4a3a", "Box"), ("Rope Coil", -11.8, 0.2, 0.9, 0.4, "#b09a6a", "Circle")],
    "bones": [("Skull", -9, 0.3, 0.7, 0.6, "#efe6d2", "Circle"), ("Rib", -8.2, 0.2, 1.2, 0.18, "#efe6d2", "Box"),
              ("Bleached Post", 13, 1.0, 0.2, 2.0, "#cbb89a", "Box")],
    "rocks": [("Rock", 8, 0.45, 2.0, 0.9, "#a0704a", "Circle"), ("Rock 2", 9.4, 0.3, 1.2, 0.6, "#8a5e3c", "Circle"),
              ("Rock 3", -15, 0.5, 2.4, 1.0, "#a0704a", "Circle")],
    # A pier the docks' weapon spells can blow up: the ground there is a
    # bridge of planks on posts, drawn in front of everything at the ground.
    "bridge": [],
}

MAP_BASE_FIELDS = None


def mix(hex_colour, towards, amount):
    def rgb(h):
        h = h.lstrip("#")
        return [int(h[i:i + 2], 16) for i in (0, 2, 4)]
    a, b = rgb(hex_colour), rgb(towards)
    return "#" + "".join("%02x" % round(x + (y - x) * amount) for x, y in zip(a, b))


def light_edits(backdrop, light):
    """Edits that tint every coloured part of the backdrop towards the light."""
    if LIGHTS[light] is None:
        return {}
    towards, amount = LIGHTS[light]
    with open(os.path.join(TEMPLATES, backdrop + ".json")) as f:
        root = json.load(f)
    edits = {}

    def walk(o, path):
        for c in o.get("components", []):
            changed = {}
            for key in ("top", "bottom", "color"):
                v = c.get(key)
                if isinstance(v, str) and v.startswith("#"):
                    changed[key] = mix(v, towards, amount)
            if changed:
                edits.setdefault(path, {"components": []})["components"].append(dict(type=c["type"], **changed))
        for ch in o.get("children", []):
            walk(ch, (path + "/" if path else "") + ch["name"])

    for ch in root.get("children", []):
        walk(ch, ch["name"])
    return edits


def scene_name(m):
    return "map%d%s" % (m["n"], " Boss" if m.get("boss") else "")


def camera_background(m):
    base = {1: "#e4e9ec", 2: "#dce6ee", 3: "#f0e6cf"}[m["loc"]]
    if LIGHTS[m["light"]] is None:
        return base
    towards, amount = LIGHTS[m["light"]]
    return mix(base, towards, amount)


def props_objects(m):
    objects = []
    towards, amount = LIGHTS[m["light"]] or ("#ffffff", 0)
    for name, x, y, w, h, colour, shape in PROPS[m["props"]]:
        objects.append({"name": name, "position": [x, y],
                        "components": [{"type": "ShapeRenderer", "shape": shape, "size": [w, h],
                                        "color": mix(colour, towards, amount * 0.6), "sortingOrder": -64}]})
    if m["props"] == "bridge":
        planks = mix("#7a5a3a", towards, amount * 0.6)
        posts = mix("#4a3624", towards, amount * 0.6)
        bridge = {"name": "Bridge Foreground", "layer": 8, "position": [4, -0.25],
                  "components": [{"type": "BoxCollider", "size": [16, 0.5]},
                                 {"type": "ShapeRenderer", "shape": "Box", "size": [16, 0.5], "color": planks,
                                  "sortingOrder": 20}],
                  "children": [{"name": "Post %d" % (i + 1), "position": [-7 + i * 3.5, -0.9],
                                "components": [{"type": "ShapeRenderer", "shape": "Box", "size": [0.4, 1.4],
                                                "color": posts, "sortingOrder": 20}]} for i in range(5)]}
        objects.append(bridge)
    return objects


def scene(m):
    place = PLACES[m["loc"]]
    edit = {
        "Spawners": {"components": [{"type": "NewSpawnerController", "MaxEnemyOneTime": m["cap"],
                                     "EnamyRanked": [{"ranked": r, "count": c} for r, c in m["ranks"]]}]},
    }
    for point, (kind, x) in sorted(m["kinds"].items(), key=lambda kv: POINTS.index(kv[0])):
        e = {"name": "Spawn " + kind, "components": [{"type": "NewSpawner", "enanies": kind}]}
        if x is not None:
            e["position"] = [x, 0]
        edit["Spawners/" + point] = e
    edit["Battleground"] = {"components": [{"type": "Battleground", "p_GlobalPower": m["power"]}]}
    edit["Map"] = {"components": [{"type": "Map", "minute": m["time"][0], "second": m["time"][1],
                                   "location": m["loc"], "number": (m["n"] - 1) % 8 + 1, "BonusExp": m["bonus"]}]}
    edit["Sound"] = {"components": [{"type": "AudioSource", "clip": place["music"]}]}
    edit["Main Camera"] = {"components": [{"type": "Camera", "background": camera_background(m)}]}
    if "player_x" in m:
        edit["Player"] = {"position": [m["player_x"], 0]}
    objects = [{"template": "Levels/MapBase", "edit": edit}]
    backdrop = {"template": place["backdrop"]}
    tint = light_edits(place["backdrop"], m["light"])
    if tint:
        backdrop["edit"] = tint
    objects.append(backdrop)
    objects.extend(props_objects(m))
    if "monster" in m:
        x, delay = m["monster"]
        objects.append({"template": "Levels/DesertMonster", "position": [x, 0, 5],
                        "components": [{"type": "DesertMonster", "delay": delay}]})
    return {"objects": objects}


def one_line(value):
    return json.dumps(value, ensure_ascii=False)


def text(m):
    """The scene as the hand-written maps were laid out: one line an edit (the
    spawner's list of ranks on a line of its own), the level's own edits
    first, then the spawner points; one line for each object after it."""
    objects = scene(m)["objects"]
    edit = objects[0]["edit"]
    first = ["Spawners", "Battleground", "Map", "Sound", "Main Camera"]
    keys = first + [k for k in edit if k not in first]
    lines = []
    for k in keys:
        if k not in edit:
            continue
        if k == "Spawners":
            c = edit[k]["components"][0]
            head = {key: v for key, v in c.items() if key != "EnamyRanked"}
            lines.append('       "Spawners": {"components": [' + one_line(head)[:-1] + ",\n         " +
                         '"EnamyRanked": ' + one_line(c["EnamyRanked"]) + "}]}")
        else:
            lines.append("       " + one_line(k) + ": " + one_line(edit[k]))
    out = '{\n  "objects": [\n    {"template": "Levels/MapBase",\n     "edit": {\n'
    out += ",\n".join(lines) + "\n     }}"
    for o in objects[1:]:
        out += ",\n    " + one_line(o)
    return out + "\n  ]\n}\n"


def main():
    check = "--check" in sys.argv[1:]
    differ = []
    for m in MAPS:
        path = os.path.join(SCENES, scene_name(m) + ".json")
        want = text(m)
        if check:
            with open(path) as f:
                if f.read() != want:
                    differ.append(path)
            continue
        with open(path, "w") as f:
            f.write(want)
    if differ:
        print("differ from scripts/make_maps.py:", *differ, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
