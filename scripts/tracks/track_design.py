"""Building blocks for the shipped track resources (assets/Tracks/<id>.json).

Each helper returns one object of the object-tree format: a segment (shape formula, width profile, roll
profile, strip mesh, Curve), a track piece (TrackBuilder with its segments and pads), a track object
(MasterTrackBuilder). Turtle predicts where a chain of turns and straights ends, to close a lap; after
writing, check every join with `halvane-tools track validate FILE --cars N`, and look at the result
with `halvane-tools track render FILE --out PNG`.

Things the track builder does that a designer must know:
- A flat bend always samples as a right turn (its up comes from the bend); rolled over by 180° it turns
  left (see `left`). Curves drawn in a vertical plane (loops, hills, ramps) need a quarter roll.
- A roll that is not 0 at the start of a segment tilts the whole segment: bank with profiles that start
  and end level (`bank_roll`).
- The lanes of a fork must not turn by more than 90° before they merge: the merge continues from the
  lane that was leftmost where the lanes began.
- Exits only join pieces of the same track object; a landing track object is reached, and left, by jumps.
- A jump is sized by its air time: ships leave a boosted take-off at 110-160 units/s and sink at only about
  12 units/s, so every unit of height above the landing piece carries them roughly 9-13 units further.
  Keep the drop small (frostfall_jump: 15 above the landing) and the landing straight long (400) so the
  fastest ship still touches down on it instead of overshooting into a doom reset.
- Laps of 40-90 s at the race node's AI skill: an AI ship averages about 65-75 units/s over a lap, so a
  lap of 6000 units is near the top for the slowest; shorten helix radii first (they close on
  themselves) and straights in balanced pairs (out and back) so the lap still closes.
"""
import json
import math
import os

TRACKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Tracks")

def comp(type_, **fields):
    d = {"type": type_}
    d.update(fields)
    return d

def width(w):
    if isinstance(w, dict):
        return w
    return comp("WidthFixed", width=w)

# body=True (or "triangles") marks a segment whose closed body (with power lines) `halvane-tools mesh create`
# bakes; "multi" a body in three materials (centre, cyan border strips, walls; `--generator multi`), "refined"
# one refined by the triangulator (`--generator refined`). The bake lives in the segment's TrackBody (and,
# with power lines, PowerlinesRoot) children, which `write` carries over.
BODY_GENERATORS = {True: ["MeshGeneratorTrianglesOnly"], "triangles": ["MeshGeneratorTrianglesOnly"],
                   "multi": ["PolygonDebugDisplay", "MeshGeneratorMultiMaterials"], "refined": ["MeshGenerator"]}
BODY_TYPES = {"MeshGeneratorTrianglesOnly", "MeshGeneratorMultiMaterials", "MeshGenerator"}

def seg(name, shape, w=30, roll=None, left=True, right=True, strips=True, body=False):
    comps = [shape, width(w), roll if roll is not None else comp("RotationIdentity")]
    if strips:
        comps.append(comp("MeshGeneratorTriangleStrips"))
    c = comp("Curve")
    if not left:
        c["HasLeftBarriers"] = False
    if not right:
        c["HasRightBarriers"] = False
    comps.append(c)
    if body:
        comps += [comp(generator) for generator in BODY_GENERATORS[body]]
    return {"name": name, "components": comps}

def straight(name, length, w=30, roll=None, **kw):
    return seg(name, comp("Straight", length=length), w, roll, **kw)

# A turn to the right (into +x) banked into the turn by `bank` degrees at its middle.
def right(name, radius, degrees, w=30, bank=0.0, **kw):
    roll = comp("RotationSine", length=1, wavelength=2, amplitude=-bank) if bank else None
    return seg(name, comp("Circle", radius=radius, degrees=degrees), w, roll, **kw)

# A flat circle always samples as a right turn seen from its own up; rolled over by 180° it turns left.
def left(name, radius, degrees, w=30, bank=0.0, **kw):
    roll = comp("RotationSine", length=1, wavelength=2, amplitude=bank, amplitude_offset=180)
    return seg(name, comp("Circle", radius=radius, degrees=degrees), w, roll, **kw)

def helix(name, radius, degrees, drop, w=30, roll=None, **kw):
    return seg(name, comp("Helix", radius=radius, degrees=degrees, dropPerRevolution=drop), w, roll, **kw)

# A vertical loop: a helix rolled a quarter turn stands upright; its drop moves the exit `side` to the left.
def loop(name, radius, side, w=30, **kw):
    return helix(name, radius, 360, side, w, comp("RotationLinear", startRotation=-90, endRotation=-90), **kw)

# A sideways wiggle that leaves where it entered, heading the same way: starts and ends on a crest.
def wiggle(name, length, waves, amplitude, w=30, bank=0.0, **kw):
    wavelength = length / waves
    roll = None
    if bank:
        roll = comp("RotationSine", length=length, wavelength=wavelength, amplitude=bank, offset=0)
    return seg(name, comp("SineCurve", length=length, offset=wavelength / 4, wavelength=wavelength,
                          amplitude=amplitude), w, roll, **kw)

# The sampler takes a curve's up from its bend, so a curve drawn in a vertical plane comes out lying
# flat; rolled a quarter turn it stands up again.
UPRIGHT = {"type": "RotationLinear", "startRotation": -90, "endRotation": -90}
# A curve whose first bend goes down has its bend-up on the other side.
UPRIGHT_FOR_DESCENT = {"type": "RotationLinear", "startRotation": 90, "endRotation": 90}

# Rolling hills: up and down `waves` times, level at both ends.
def hills(name, length, waves, height, w=30, **kw):
    wavelength = length / waves
    return seg(name, comp("OrthogonalSine", length=length, offset_x=0, wavelength_x=length, amplitude_x=0,
                          offset_y=wavelength / 4, wavelength_y=wavelength, amplitude_y=height), w, UPRIGHT, **kw)

def pit(base, start=0.3, end=0.7, left=0.0, right=12.0, steep=40):
    return comp("WidthPitStop", BaseWidth=base, LeftHandStartFraction=start, LeftHandEndFraction=end,
                LeftHandMagnitude=left, LeftSteepness=steep, RightHandStartFraction=start,
                RightHandEndFraction=end, RightHandMagnitude=right, RightSteepness=steep)

def piece(name, segments, exits=(), start=False, jumps=(), extra=()):
    tb = comp("TrackBuilder")
    if start:
        tb["isStart"] = True
    if exits:
        tb["exitTrackBuilders"] = ["../" + e for e in exits]
    if jumps:
        tb["jumpChildren"] = list(jumps)
    return {"name": name, "components": [tb, comp("BarrierMesh")], "children": list(segments) + list(extra)}

def pad(name, kind, start, end, lateral, w):
    return {"name": name, "components": [comp("AreaObjectPlacement", AreaType=kind, StartDistance=start,
                                                EndDistance=end, LateralPosition=lateral, Width=w),
                                           comp("MeshGeneratorTriangleStrips")]}

def master(name, pieces, contains_start=True, jump_layer=0, position=None, rotation=None):
    m = comp("MasterTrackBuilder")
    if contains_start:
        m["containsStartSegment"] = True
    if jump_layer:
        m["jumpLayer"] = jump_layer
    obj = {"name": name, "tag": "racetrack", "components": [m], "children": pieces}
    if position:
        obj["position"] = position
    if rotation:
        obj["rotation"] = rotation
    return obj

# A row of pickup boxes across a piece.
def pickups(name, target, distance, count=4, spacing=6.0):
    return {"name": name, "components": [comp("ObjectPlacement", TargetCurve=target, Count=count, Spacing=spacing,
                                              Distance=distance, LateralPosition=0.5, HeightAboveTrack=1.5)]}

def spawner(rows):
    return {"name": "Pickups", "components": [comp("ObjectSpawner", ObjectToSpawnPath="Pickup")], "children": rows}

def resource(name, children):
    return {"name": name, "children": children}

# Scenery that `halvane-tools scenery build` bakes (scripts/tracks/bake_scenery.py runs it on every shipped
# track): each object names its baked .glb from a MeshFilter, which `write` carries over. Columns and
# spires stand on the ground (the generator builds them up their z axis); a block is a tower's template,
# inactive, 2 high and centred on its origin as towers stack them (its shape is named after it, as its
# .glb is). `look` is the material the object is drawn in: each map area has its own pair (below); without
# one an object gets the plain "Scenery" look.
# Keep scenery out of the ships' way: scripts/tracks/scenery_clearance.py checks a track.
HARBOUR, HARBOUR_ACCENT = "SceneryHarbour", "SceneryHarbourAccent"
CANYON, CANYON_ACCENT = "SceneryCanyon", "SceneryCanyonAccent"
GLACIER, GLACIER_ACCENT = "SceneryGlacier", "SceneryGlacierAccent"

def scenery(children):
    return {"name": "Scenery", "children": children}

def drawn_in(look):
    return [comp("MeshRenderer", sharedMaterials=[look])] if look else []

def column(name, position, scale, rings=5, sides=10, spacing=0.5, radius=1.3, turn=0, look=None):
    size = scale if isinstance(scale, list) else [scale, scale, scale]
    return {"name": name, "position": position, "rotation": [-90, turn, 0], "scale": size,
            "components": [comp("ProceduralCylinder", numVertical=rings, numHorizontal=sides,
                                verticalSpacing=spacing, radius=radius)] + drawn_in(look)}

# A flat-topped lump of `across` wide and `high` tall (a mesa, a gasometer, an iceberg): a column of a few
# close rings, so its wobbly sides hardly narrow, stretched to size.
def drum(name, position, across, high, sides=9, rings=3, turn=0, look=None):
    spacing = 0.1
    width = across / 15.0
    return column(name, position, [width, width, high / (spacing * rings)], rings=rings, sides=sides,
                  spacing=spacing, radius=1.3, turn=turn, look=look)

# A wobbly rock column `stretch` times taller than it is wide: about 8 × `size` in radius at its foot.
def hoodoo(name, position, size, rings=9, stretch=5.0, turn=0, look=CANYON):
    return column(name, position, [size, size, size * stretch], rings=rings, sides=7, spacing=0.45, turn=turn,
                  look=look)

# A tall ice spire narrowing to a point: about 7.8 × `size` in radius at its foot, 14 × `height` tall.
def spire(name, position, size, height=None, turn=0, look=GLACIER):
    return column(name, position, [size * 0.35, size * 0.35, height if height else size], rings=28, sides=6,
                  spacing=0.5, radius=0.4, turn=turn, look=look)

# A crane mast of thin blocks stacked almost straight (needs the "Mast" block beside it).
def crane(name, position, levels, look=HARBOUR):
    return tower(name, position, "../Mast", levels, 3.0, width=0.05, height=0.1, offset=0.08, look=look)

def block(name, sides=4, width=0.6):
    shape = {"name": f"{name}Shape", "position": [0, -1, 0], "rotation": [-90, 45, 0], "scale": [width, width, 4],
             "components": [comp("ProceduralCylinder", numVertical=1, numHorizontal=sides)]}
    return {"name": name, "active": False, "children": [shape]}

def tower(name, position, block_path, levels, scale, width=0.3, height=0.3, offset=1.0, look=None):
    return {"name": name, "components": [comp("TowerGenerator", blockTemplate=block_path, container=f"{name}Blocks",
                                              numLevels=levels, widthRange=width, heightRange=height,
                                              offsetRange=offset)],
            "children": [dict({"name": f"{name}Blocks", "position": position,
                               "scale": scale if isinstance(scale, list) else [scale, scale, scale]},
                              **({"components": drawn_in(look)} if look else {}))]}

# A tube round a stretch of straight track: `length` along +z from `position`, its radius 10 × `across` ×
# the curve's factor (keys of time 0 … 1 along the tube, value, tangents 0).
def arena(name, position, length, across, keys, turn=0, look=None):
    curve = [{"time": t, "value": v} for t, v in keys]
    return {"name": name, "position": position, "rotation": [0, turn, 0], "scale": [across, across, 1],
            "components": [comp("ProceduralArena", radius=length, animationCurve=curve)] + drawn_in(look)}

BAKE_OUTPUTS = ("TrackBody", "PowerlinesRoot")

# Carries what `halvane-tools mesh create` and `scenery build` baked into the old file over to the new
# tree: the MeshFilter of every object below "Scenery", and the bake outputs of every body segment, found
# by its path of names (the first of a name, as references do). A segment whose fields changed keeps its old bake, which `track validate` then reports as stale.
def keep_bakes(path, tree):
    if not os.path.exists(path):
        return
    with open(path) as f:
        old = json.load(f)
    def walk(new, before, within_scenery=False):
        if any(c.get("type") in BODY_TYPES for c in new.get("components", [])):
            baked = [c for c in before.get("children", []) if c.get("name") in BAKE_OUTPUTS]
            if baked:
                new["children"] = [c for c in new.get("children", []) if c.get("name") not in BAKE_OUTPUTS] + baked
        if within_scenery and not any(c.get("type") == "MeshFilter" for c in new.get("components", [])):
            new["components"] = new.get("components", []) + [
                c for c in before.get("components", []) if c.get("type") == "MeshFilter"]
            if not new["components"]:
                del new["components"]
        named = {}
        for c in before.get("children", []):
            named.setdefault(c.get("name"), c)
        for c in new.get("children", []):
            if c.get("name") in named and c.get("name") not in BAKE_OUTPUTS:
                walk(c, named[c["name"]], within_scenery or c["name"] == "Scenery")
    walk(tree, old)

def write(track_id, tree):
    path = os.path.join(TRACKS, f"{track_id}.json")
    keep_bakes(path, tree)
    with open(path, "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")

class Turtle:
    """Where the centre line of a chain ends: position (x, z), height y and heading (0 = +z, right positive)."""
    def __init__(self, x=0.0, z=0.0, y=0.0, h=0.0):
        self.x, self.z, self.y, self.h = x, z, y, h
    def fwd(self):
        return math.sin(self.h), math.cos(self.h)
    def rightv(self):
        return math.cos(self.h), -math.sin(self.h)
    def straight(self, L):
        fx, fz = self.fwd(); self.x += fx * L; self.z += fz * L; return self
    def turn(self, r, deg, sign):
        phi = math.radians(deg)
        fx, fz = self.fwd(); rx, rz = self.rightv()
        a = sign * r * (1 - math.cos(phi)); b = r * math.sin(phi)
        self.x += rx * a + fx * b; self.z += rz * a + fz * b; self.h += sign * phi; return self
    def right(self, r, deg): return self.turn(r, deg, 1)
    def left(self, r, deg): return self.turn(r, deg, -1)
    def side(self, d):
        rx, rz = self.rightv(); self.x += rx * d; self.z += rz * d; return self
    def __repr__(self):
        return f"({self.x:.1f}, {self.y:.1f}, {self.z:.1f}) heading {math.degrees(self.h) % 360:.1f}"

# A roll that leans into a turn by `degrees` at its middle and is level at both ends.
def bank_roll(degrees):
    return comp("RotationSine", length=1, wavelength=2, amplitude=degrees)

# A climb (or, with a negative rise, a descent) that is level at both ends: half a wave of height.
def ramp(name, length, rise, w=30, **kw):
    return seg(name, comp("OrthogonalSine", length=length, offset_x=0, wavelength_x=length, amplitude_x=0,
                          offset_y=-length / 2, wavelength_y=2 * length, amplitude_y=rise / 2), w,
               UPRIGHT if rise >= 0 else UPRIGHT_FOR_DESCENT, **kw)

# A quarter ellipse turning right: `forward` along the entry heading, `across` to the right.
def ellipse_right(name, forward, across, w=30, bank=0.0, **kw):
    roll = comp("RotationSine", length=1, wavelength=2, amplitude=-bank) if bank else None
    return seg(name, comp("Ellipse", radius1=forward, radius2=across, startTheta=0, degrees=90), w, roll, **kw)

def smooth(start, end):
    return comp("WidthSmooth", LeftStart=start / 2, LeftEnd=end / 2, RightStart=start / 2, RightEnd=end / 2)

# A Bezier sweep that ends at a marker: `end` (x right, y up, z ahead) and the heading/bank there as
# Euler degrees; its rotation (and so its banking) is blended from the entry frame to the marker's.
def bezier(name, end, rotation, handles, w=30, **kw):
    s = seg(name, comp("BezierCurveExplicit", lengthOfHandles=handles, endPoint="endMarker"), w,
            roll=None, **kw)
    s["components"] = [c for c in s["components"] if c["type"] != "RotationIdentity"]
    for c in s["components"]:
        if c["type"] == "Curve":
            c["explicitCurve"] = True
    s["children"] = [{"name": "endMarker", "position": end, "rotation": rotation}]
    return s

def width_sine(half, amplitude, waves):
    return comp("WidthSine", amplitude=amplitude, vertical_offset=half, phase_offset=0, wavelength=1.0 / waves)

def width_asym(half, amplitude, waves):
    wl = 1.0 / waves
    return comp("WidthAsymeticalSine", left_amplitude=amplitude, left_vertical_offset=half, left_phase_offset=0,
                left_wavelength=wl, right_amplitude=-amplitude, right_vertical_offset=half, right_phase_offset=0,
                right_wavelength=wl)

# A straight of `length` whose middle follows another shape: the combiner blends the straight at both
# ends into `middle` between a sixth and five sixths of the way, so the segment leaves where a straight
# would and can sit anywhere in a closed lap.
def swerve(name, middle, length, w=30, **kw):
    s = seg(name, comp("CurveCombiner", curve1="middleShape", curve2="endShape"), w, **kw)
    s["children"] = [{"name": "middleShape", "components": [middle]},
                     {"name": "endShape", "components": [comp("Straight", length=length)]}]
    return s
