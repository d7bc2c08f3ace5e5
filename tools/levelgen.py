#!/usr/bin/env python3
"""Writes the shop level scenes (data/scenes/*.json) from the floor plans in tools/levelplans.py.

A plan is a grid of characters, one per 1 x 1 unit cell; the top row is the far end of the shop
(largest z), the bottom row is nearest the camera. The output is plain scene data built from the
kit templates under data/templates/Level/, the shop templates (truck, doors, items) and the crowd's
level markers. It is deterministic: the same plans give byte-identical files.

    tools/levelgen.py            write every level
    tools/levelgen.py --check    exit 1 if a checked-in scene differs from what the plans give
    tools/levelgen.py --summary  print each level of the level table: its scene, item count, value,
                                 target percentage and the value that completes it

A plan's scene must have its record in the level table (data/assets/levels.json), which says when
it is played and what it takes to complete it; one without is reported and the exit status is 1.

Legend (see tools/levelplans.py for the plans themselves):
    #  wall                         S  double-sided shelf (a run of S is one shelf)
    .  shop floor                   t  produce table (a run of t is one table)
    ,  outside ground               C  checkout counter (centred on its run)
    D  front doors (centred)        o  pillar
    @  crowd start                  x  floor stack of goods
    T  truck (centred on its run)   B  big item
    J  jump pad                     (space) nothing: outside the play area
"""

import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# A plan edited within a second of its last import would otherwise load from stale bytecode.
sys.dont_write_bytecode = True

import levelplans  # noqa: E402

WALL_HEIGHT = 2.6
FLOOR_TOP = 0.0
GROUND_TOP = -0.02
INVISIBLE_WALL_HEIGHT = 6.0
SHELF_TOP = 0.86
TABLE_TOP = 0.7
# How far from a shelf's or table's middle line its goods stand: at the front, where a shopper running
# along the counter reaches them (the shelf's face is 0.6 out, the table's 0.7).
SHELF_GOODS_OUT = 0.45
TABLE_GOODS_OUT = 0.5
ITEM_GAP = 0.12  # space left between neighbouring goods on a shelf
RAMP_ARROW_SPACING = 3.0  # units between the chevrons painted on a ramp, along and across it
RAMP_ARROW_SIZE = 1.6
TRUCK_YAW = 90  # the truck's heading: its back and its zone towards the camera (-z)
TALLY_OFFSET = (2.6, 2.25, 3.6)  # the tally corner from the zone's centre: right of the truck's back
# The crowd's tuning, the same in every shop unless a plan says otherwise ("flock").
FLOCK = {"m_repulsiveRange": 0.25, "m_minAttractionRange": 1.5, "m_maxAttractionRange": 6, "m_repulsionWeighting": 5,
         "m_velocityMatchWeighting": 1.0, "m_attractionWeighting": 3, "m_forceMultiplier": 480,
         "m_forceThreshold": 0.1, "m_maxVelocity": 10}


def r(v):
    """Rounds for stable, readable output."""
    v = round(v, 3)
    return 0.0 if v == 0 else v


def vec(x, y, z):
    return [r(x), r(y), r(z)]


# ---------------------------------------------------------------- what exists in the data folder


def level_table():
    """The records of the level table, in play order: each level's scenes, target and cursor opacity."""
    with open(os.path.join(DATA, "assets", "levels.json"), encoding="utf-8") as f:
        return json.load(f)["m_levels"]


def template_exists(path):
    return os.path.isfile(os.path.join(DATA, "templates", path + ".json"))


def registered_types():
    """Component type names the game registers, read from its registration sources."""
    names = set()
    for folder, _, files in os.walk(ROOT):
        if "/build" in folder or "/." in folder or "/tests" in folder:
            continue
        for f in files:
            if f.endswith(".cpp"):
                with open(os.path.join(folder, f), encoding="utf-8") as src:
                    text = src.read()
                start = 0
                while True:
                    i = text.find(">(\"", start)
                    if i < 0:
                        break
                    j = text.find("\"", i + 3)
                    names.add(text[i + 3 : j])
                    start = j
    return names


class Item:
    """One item template: its path, value, whether it is carried at the pelvis, and its size."""

    def __init__(self, path, desc):
        self.path = path
        self.value = 100
        self.big = False
        self.size = [0.5, 0.5, 0.5]
        scale = desc.get("scale", 1)
        scale = [scale] * 3 if isinstance(scale, (int, float)) else scale
        for c in desc.get("components", []):
            if c.get("type") == "Pickupable":
                self.value = c.get("m_value", 100)
                self.big = c.get("m_pelvisCarried", False)
        # The solid collider, on the root or a direct child, gives the size to leave for the item.
        for holder in [desc] + desc.get("children", []):
            for c in holder.get("components", []):
                if c.get("type") == "BoxCollider" and not c.get("m_isTrigger", False):
                    s = c.get("m_size", [1, 1, 1])
                    self.size = [abs(s[k] * scale[k]) for k in range(3)]


def truck_zone_offset():
    """Where the truck's zone sits relative to the truck: a plan's T marks the zone."""
    with open(os.path.join(DATA, "templates", "Shop", "Truck.json"), encoding="utf-8") as f:
        desc = json.load(f)
    for child in desc.get("children", []):
        if any(c.get("type") == "DeliveryZone" for c in child.get("components", [])):
            pos = child.get("position", [0, 0, 0])
            return pos[0], pos[2]
    return 0.0, 0.0


def load_items():
    folder = os.path.join(DATA, "templates", "Items")
    items = {}
    if not os.path.isdir(folder):
        return items
    for f in sorted(os.listdir(folder)):
        if f.endswith(".json"):
            with open(os.path.join(folder, f), encoding="utf-8") as src:
                desc = json.load(src)
            name = f[:-5]
            items[name] = Item("Items/" + name, desc)
    return items


# ---------------------------------------------------------------- scene pieces


def instance(template, name, position, scale=None, rotation=None, overrides=None):
    o = {"name": name, "template": template, "position": position}
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if overrides:
        o["overrides"] = overrides
    return o


def material(mat, path=""):
    """Override of the renderer's material on the instance root ("") or a child path."""
    return {path: {"components": {"MeshRenderer": {"m_material": "materials/level/" + mat}}}}


class Level:
    def __init__(self, plan, items, types):
        self.plan = plan
        self.items = items
        self.types = types
        rows = [line for line in plan["plan"].strip("\n").split("\n")]
        self.width = max(len(line) for line in rows)
        self.rows = [line.ljust(self.width) for line in rows]
        self.depth = len(self.rows)
        self.objects = {}
        self.item_count = 0
        self.value = 0
        self.item_names = set()

    # Cell (col, row) to world centre: x centred on the plan, z growing away from the camera.
    def x(self, col):
        return col - self.width / 2.0 + 0.5

    def z(self, row):
        return (self.depth - 1 - row) + 0.5

    def cells(self, ch):
        return [(c, rw) for rw, line in enumerate(self.rows) for c, v in enumerate(line) if v == ch]

    def runs(self, ch):
        """Maximal straight runs of a character: horizontal runs of two or more first, then
        vertical runs of what is left. Returns (col, row, length, horizontal)."""
        used = set()
        out = []
        for rw, line in enumerate(self.rows):
            c = 0
            while c < self.width:
                if line[c] == ch:
                    e = c
                    while e < self.width and line[e] == ch:
                        e += 1
                    if e - c >= 2:
                        out.append((c, rw, e - c, True))
                        used.update((k, rw) for k in range(c, e))
                    c = e
                else:
                    c += 1
        for c in range(self.width):
            rw = 0
            while rw < self.depth:
                if self.rows[rw][c] == ch and (c, rw) not in used:
                    e = rw
                    while e < self.depth and self.rows[e][c] == ch and (c, e) not in used:
                        e += 1
                    out.append((c, rw, e - rw, False))
                    rw = e
                else:
                    rw += 1
        return out

    def run_centre(self, run):
        c, rw, n, horizontal = run
        if horizontal:
            return self.x(c) + (n - 1) / 2.0, self.z(rw)
        return self.x(c), self.z(rw) - (n - 1) / 2.0

    def add(self, group, obj):
        self.objects.setdefault(group, []).append(obj)

    def name(self, base):
        """A unique object name within the scene."""
        n = base
        k = 2
        while n in self.item_names:
            n = "%s %d" % (base, k)
            k += 1
        self.item_names.add(n)
        return n

    # ------------------------------------------------------------ goods

    def small_kinds(self):
        return [k for k, it in sorted(self.items.items()) if not it.big]

    def big_kinds(self):
        return [k for k, it in sorted(self.items.items()) if it.big]

    def place_item(self, kind, x, y, z, yaw=0):
        it = self.items[kind]
        pos = vec(x, y + it.size[1] / 2.0 + 0.02, z)
        rot = [0, yaw, 0] if yaw else None
        self.add("Goods", instance(it.path, self.name(kind), pos, rotation=rot))
        self.item_count += 1
        self.value += it.value

    def goods_row(self, kind, x0, z0, length, along_x, y, side_offset):
        """Goods evenly along a line of the given length centred on (x0, z0)."""
        it = self.items[kind]
        pitch = max(it.size[0] + ITEM_GAP, self.plan.get("pitch", 1.0))
        n = max(1, int((length - 0.2) // pitch))
        start = -(n - 1) * pitch / 2.0
        for k in range(n):
            d = start + k * pitch
            if along_x:
                self.place_item(kind, x0 + d, y, z0 + side_offset, 0)
            else:
                self.place_item(kind, x0 + side_offset, y, z0 + d, 90)

    # ------------------------------------------------------------ building

    def build(self):
        p = self.plan
        shop_mat = p.get("wall", "wall")
        # Ground under everything, reaching back behind the start under the camera.
        back = p.get("ground_back", 14)
        gx = self.width + 24
        gz = self.depth + back + 12
        self.add("Floor", instance("Level/Floor", "Ground", vec(0, GROUND_TOP - 0.5, self.depth + 12 - gz / 2.0),
                                   vec(gx, 1, gz), overrides=material("asphalt")))
        # Shop floor: the rows between the front and back walls.
        first, last = p["shop_rows"]
        fz = self.z(last) - 0.5
        bz = self.z(first) + 0.5
        self.add("Floor", instance("Level/Floor", "Shop Floor", vec(0, FLOOR_TOP - 0.5, (fz + bz) / 2.0),
                                   vec(self.width, 1, bz - fz), overrides=material(p.get("floor", "floor"))))
        # Painted stripes down the aisles make the floor read as tiles from above.
        for k, (c0, c1) in enumerate(p.get("stripes", [])):
            x0, x1 = self.x(c0) - 0.5, self.x(c1) + 0.5
            self.add("Floor", instance("Level/Floor", "Stripe %d" % (k + 1), vec((x0 + x1) / 2, -0.49, (fz + bz) / 2.0),
                                       vec(x1 - x0, 1, bz - fz - 2), overrides=material("floor_alt")))
        for k, run in enumerate(self.runs("#")):
            c, rw, n, horizontal = run
            cx, cz = self.run_centre(run)
            wh = p.get("wall_height", WALL_HEIGHT)
            size = vec(n, wh, 1) if horizontal else vec(1, wh, n)
            mat = p.get("wall_by_row", {}).get(rw, shop_mat)
            self.add("Walls", instance("Level/Wall", "Wall %d" % (k + 1), vec(cx, wh / 2, cz), size,
                                       overrides=material(mat)))
        for k, (c, rw) in enumerate(self.cells("o")):
            self.add("Fittings", instance("Level/Pillar", "Pillar %d" % (k + 1), vec(self.x(c), WALL_HEIGHT / 2, self.z(rw)),
                                          vec(0.8, WALL_HEIGHT, 0.8)))
        for k, run in enumerate(self.runs("C")):
            cx, cz = self.run_centre(run)
            self.add("Fittings", instance("Level/Checkout", "Checkout %d" % (k + 1), vec(cx, 0, cz),
                                          rotation=None if run[3] else [0, 90, 0]))
        for k, run in enumerate(self.runs("J")):
            cx, cz = self.run_centre(run)
            n = run[2]
            size = vec(n, 1, 1) if run[3] else vec(1, 1, n)
            self.add("Jump Pads", instance("Level/JumpPad", "Jump Pad %d" % (k + 1), vec(cx, 0, cz), size))
        self.build_shelves()
        self.build_extras()
        self.build_markers()

    def build_shelves(self):
        small = self.small_kinds()
        colours = ["shelf_base", "shelf_base_green", "shelf_base_red", "shelf_base_purple"]
        themes = self.plan.get("themes", [])
        for k, run in enumerate(self.runs("S")):
            c, rw, n, horizontal = run
            cx, cz = self.run_centre(run)
            overrides = material(colours[k % len(colours)], "Base")
            overrides.update(material(colours[k % len(colours)], "Divider"))
            self.add("Shelves", instance("Level/Shelf", "Shelf %d" % (k + 1), vec(cx, 0, cz),
                                         vec(n, 1, 1), None if horizontal else [0, 90, 0], overrides))
            if not small:
                continue
            # Each side of a shelf holds one kind of goods, as in a real aisle.
            pick = themes[k] if k < len(themes) else None
            kinds = [kk for kk in (pick or []) if kk in self.items] or [small[(2 * k) % len(small)], small[(2 * k + 1) % len(small)]]
            for side, kind in zip((SHELF_GOODS_OUT, -SHELF_GOODS_OUT), (kinds[0], kinds[-1])):
                if horizontal:
                    self.goods_row(kind, cx, cz, n, True, SHELF_TOP, side)
                else:
                    self.goods_row(kind, cx, cz, n, False, SHELF_TOP, -side)
        for k, run in enumerate(self.runs("t")):
            c, rw, n, horizontal = run
            cx, cz = self.run_centre(run)
            self.add("Shelves", instance("Level/Table", "Table %d" % (k + 1), vec(cx, 0, cz),
                                         vec(n, 1, 1), None if horizontal else [0, 90, 0]))
            if not small:
                continue
            kind = small[(k + 3) % len(small)]
            for side in (TABLE_GOODS_OUT, -TABLE_GOODS_OUT):
                self.goods_row(kind, cx, cz, n, horizontal, TABLE_TOP, side if horizontal else -side)
        stacks = [kk for kk in self.plan.get("stack_kinds", []) if kk in self.items]
        for k, (c, rw) in enumerate(self.cells("x")):
            if small:
                kind = stacks[k % len(stacks)] if stacks else small[(k + 1) % len(small)]
                self.place_item(kind, self.x(c) - 0.22, 0, self.z(rw) - 0.22)
                self.place_item(kind, self.x(c) + 0.22, 0, self.z(rw) + 0.22)
        big = [b for b in self.plan.get("bigs", self.big_kinds()) if b in self.items]
        for k, (c, rw) in enumerate(self.cells("B")):
            if big:
                self.place_item(big[k % len(big)], self.x(c), 0, self.z(rw))

    def build_extras(self):
        """Raised parts written in plan cells: platforms, ramps, rails and goods up there."""
        small = self.small_kinds()
        for k, pl in enumerate(self.plan.get("platforms", [])):
            c0, r0, c1, r1, h = pl["cells"]
            x0, x1 = self.x(c0) - 0.5, self.x(c1) + 0.5
            z0, z1 = self.z(r1) - 0.5, self.z(r0) + 0.5
            self.add("Upper Floor", instance("Level/Platform", pl.get("name", "Platform %d" % (k + 1)),
                                             vec((x0 + x1) / 2, h / 2.0, (z0 + z1) / 2), vec(x1 - x0, h, z1 - z0)))
            for j, (side, a, b) in enumerate(pl.get("rails", [])):
                # A waist-high rail along one edge, between plan columns or rows a..b.
                if side in ("north", "south"):
                    rz = z1 - 0.1 if side == "north" else z0 + 0.1
                    ra, rb = self.x(a) - 0.5, self.x(b) + 0.5
                    self.add("Upper Floor", instance("Level/Rail", "%s Rail %d" % (pl.get("name", "Platform"), j + 1),
                                                     vec((ra + rb) / 2, h + 0.45, rz), vec(rb - ra, 0.9, 0.2)))
                else:
                    rx = x0 + 0.1 if side == "west" else x1 - 0.1
                    ra, rb = self.z(b) - 0.5, self.z(a) + 0.5
                    self.add("Upper Floor", instance("Level/Rail", "%s Rail %d" % (pl.get("name", "Platform"), j + 1),
                                                     vec(rx, h + 0.45, (ra + rb) / 2), vec(0.2, 0.9, rb - ra)))
            for j, sh in enumerate(pl.get("shelves", [])):
                c, rw, n, horizontal = sh
                cx = self.x(c) + ((n - 1) / 2.0 if horizontal else 0)
                cz = self.z(rw) - (0 if horizontal else (n - 1) / 2.0)
                self.add("Upper Floor", instance("Level/Shelf", "%s Shelf %d" % (pl.get("name", "Platform"), j + 1),
                                                 vec(cx, h, cz), vec(n, 1, 1), None if horizontal else [0, 90, 0],
                                                 material("shelf_base_purple", "Base")))
                if small:
                    kind = small[(j + 5) % len(small)]
                    for side in (SHELF_GOODS_OUT, -SHELF_GOODS_OUT):
                        self.goods_row(kind, cx, cz, n, horizontal, h + SHELF_TOP, side if horizontal else -side)
            big = [b for b in self.plan.get("bigs", self.big_kinds()) if b in self.items]
            for j, cell in enumerate(pl.get("bigs", [])):
                # A cell may name its own kind: (col, row, kind).
                kind = cell[2] if len(cell) > 2 else (big[j % len(big)] if big else None)
                if kind in self.items:
                    self.place_item(kind, self.x(cell[0]), h, self.z(cell[1]))
            stacks = [kk for kk in self.plan.get("stack_kinds", []) if kk in self.items]
            for j, (c, rw) in enumerate(pl.get("stacks", [])):
                if small:
                    kind = stacks[j % len(stacks)] if stacks else small[(c + rw) % len(small)]
                    self.place_item(kind, self.x(c) - 0.22, h, self.z(rw) - 0.22)
                    self.place_item(kind, self.x(c) + 0.22, h, self.z(rw) + 0.22)
        for k, rp in enumerate(self.plan.get("ramps", [])):
            # A ramp from the ground at row r_low up to height h at row r_high, columns c0..c1.
            c0, c1, r_low, r_high, h = rp["cells"]
            x0, x1 = self.x(c0) - 0.5, self.x(c1) + 0.5
            za, zb = self.z(r_low) - 0.5, self.z(r_high) + 0.5
            run = zb - za
            length = math.hypot(run, h)
            angle = math.degrees(math.atan2(h, run))
            thick = 0.3
            # The slab's top surface runs from (za, 0) to (zb, h); its centre sits half a thickness below.
            cy = h / 2.0 - thick / 2.0 * math.cos(math.radians(angle))
            cz = (za + zb) / 2.0 + thick / 2.0 * math.sin(math.radians(angle))
            self.add("Upper Floor", instance("Level/Ramp", rp.get("name", "Ramp %d" % (k + 1)), vec((x0 + x1) / 2, cy, cz),
                                             vec(x1 - x0, thick, length), [r(-angle), 0, 0]))
            if template_exists("Level/RampArrow"):
                # Chevrons on the slope, pointing up it, so the way up reads at a glance from above.
                cols = max(1, int((x1 - x0) // RAMP_ARROW_SPACING))
                rows = max(1, int(length // RAMP_ARROW_SPACING))
                lift = 0.02
                ny, nz = math.cos(math.radians(angle)), -math.sin(math.radians(angle))
                for i in range(rows):
                    f = (i + 0.5) / rows
                    for j in range(cols):
                        ax = x0 + (x1 - x0) * (j + 0.5) / cols
                        self.add("Upper Floor", instance(
                            "Level/RampArrow", "%s Arrow %d" % (rp.get("name", "Ramp %d" % (k + 1)), i * cols + j + 1),
                            vec(ax, f * h + lift * ny, za + f * run + lift * nz), vec(RAMP_ARROW_SIZE, 1, RAMP_ARROW_SIZE),
                            [r(-angle), 0, 0]))

    def build_markers(self):
        p = self.plan
        (sc, sr), = self.cells("@")
        spawn = vec(self.x(sc), 0, self.z(sr))
        if "FlockManager" in self.types:
            # The crowd's registry and tuning live with the level.
            flock = dict({"type": "FlockManager"}, **dict(FLOCK, **p.get("flock", {})))
            self.add("Markers", {"name": "Flock Manager", "components": [flock]})
        if "SpawnPoint" in self.types:
            self.add("Markers", {"name": "Spawn Point", "position": spawn, "components": [{"type": "SpawnPoint"}]})
        if "InvisibleWalls" in self.types:
            # Boundary of the play area: the plan's outline (spaces outside it are not walkable).
            minx, maxx = -self.width / 2.0, self.width / 2.0
            minz, maxz = p.get("bounds_front", -12.0), float(self.depth)
            t = 1.0
            h = INVISIBLE_WALL_HEIGHT
            sides = [
                ("North", vec(0, h / 2, maxz + t / 2), vec(maxx - minx + 2 * t, h, t)),
                ("South", vec(0, h / 2, minz - t / 2), vec(maxx - minx + 2 * t, h, t)),
                ("West", vec(minx - t / 2, h / 2, (minz + maxz) / 2), vec(t, h, maxz - minz)),
                ("East", vec(maxx + t / 2, h / 2, (minz + maxz) / 2), vec(t, h, maxz - minz)),
            ]
            self.add("Markers", {"name": "Invisible Walls", "components": [{"type": "InvisibleWalls"}], "children": [
                {"name": n, "layer": "Default", "position": pos, "components": [{"type": "BoxCollider", "m_size": size}]}
                for n, pos, size in sides]})
        doors = self.runs("D")
        if doors and template_exists("Shop/FrontDoors"):
            cx, cz = self.run_centre(doors[0])
            # The doors are 3.2 wide; a run of n cells scales them to fill it.
            s = r(doors[0][2] / 3.2)
            self.add("Markers", instance("Shop/FrontDoors", "Front Doors", vec(cx, 0, cz), vec(s, 1, 1)))
        trucks = self.runs("T")
        if trucks:
            # T marks the truck zone. The truck stands behind it, seen from the camera, with its
            # back to the zone: the in-game camera looks ahead of a crowd in the zone, so the bin
            # the goods fly into is in view (beside the zone it would be off a portrait screen).
            # Turned a quarter about y, the truck's +x (towards its zone) points at -z and it
            # drives off away from the camera.
            cx, cz = self.run_centre(trucks[0])
            h = p.get("truck_height", 0.0)
            if template_exists("Shop/Truck"):
                zx, zz = truck_zone_offset()
                self.add("Markers", instance("Shop/Truck", "Truck", vec(cx - zz, h, cz + zx), rotation=[0, TRUCK_YAW, 0]))
            if "TallyCorner" in self.types:
                # Beside the truck's back, in the end-sequence camera's view.
                ox, oy, oz = p.get("tally_offset", TALLY_OFFSET)
                self.add("Markers", instance("Level/TallyCorner", "Tally Corner", vec(cx + ox, h + oy, cz + oz)))

    def scene(self):
        p = self.plan
        order = ["Floor", "Walls", "Fittings", "Shelves", "Upper Floor", "Jump Pads", "Goods", "Markers"]
        children = []
        for g in order:
            if g in self.objects:
                children.append({"name": g, "children": self.objects[g]})
        end = p.get("end_point", [0, 0, self.depth + 20])
        root = {"name": "Chunk", "components": [{"type": "ZendriGameplay.Chunk", "m_endPoint": end}],
                "children": children}
        return {"objects": [root]}


def generate(types=None):
    items = load_items()
    types = types if types is not None else registered_types()
    out = {}
    for plan in levelplans.LEVELS:
        lv = Level(plan, items, types)
        lv.build()
        text = json.dumps(lv.scene(), indent=4) + "\n"
        out[plan["scene"]] = (text, lv)
    return out


def main(argv):
    check = "--check" in argv
    summary = "--summary" in argv
    stale = []
    levels = level_table()
    generated = generate()
    if summary:
        for number, record in enumerate(levels):
            for scene in record["m_scenes"]:
                if scene in generated:
                    lv = generated[scene][1]
                    target = lv.value * record["m_targetPercentage"] // 100
                    print("%2d %-45s %4d items, value %6d, target %5d %% = %7d"
                          % (number, scene, lv.item_count, lv.value, record["m_targetPercentage"], target))
                else:
                    print("%2d %-45s (not from a plan)" % (number, scene))
    named = {scene for record in levels for scene in record["m_scenes"]}
    unlisted = [scene for scene in generated if scene not in named]
    for scene, (text, lv) in generated.items():
        path = os.path.join(DATA, "scenes", scene + ".json")
        if check:
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    stale.append(path)
        elif not summary:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    for path in stale:
        print("out of date: %s (run tools/levelgen.py)" % path)
    for scene in unlisted:
        print("tools/levelplans.py: the plan of \"%s\" has no record in data/assets/levels.json" % scene)
    return 1 if stale or unlisted else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
