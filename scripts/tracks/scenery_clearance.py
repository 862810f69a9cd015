#!/usr/bin/env python3
"""Checks that a track's scenery keeps out of the ships' way:
python3 scripts/tracks/scenery_clearance.py [--tool build/tools/halvane-tools] (TRACK_ID... | --all)

Exports the built track (halvane-tools mesh export) and reports every scenery object with a vertex over the
driving surface: within CLEARANCE units across of it and from GROUND below to HEADROOM above it. Tubes round
the track pass when their walls and roof stay outside that space. Exits 1 when an object is in the way."""
import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLEARANCE = 4.0
GROUND = 2.0
HEADROOM = 14.0
# Samples of the surface this far apart; a scenery vertex is looked up in cells of this size.
STEP = 3.0


def read_glb(path):
    """{node name: [(vertices, triangles)]}, in the game's left-handed frame."""
    data = open(path, "rb").read()
    length = struct.unpack_from("<I", data, 12)[0]
    gltf = json.loads(data[20:20 + length])
    binary = data[20 + length + 8:]

    def accessor(index):
        acc = gltf["accessors"][index]
        view = gltf["bufferViews"][acc["bufferView"]]
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        if acc["type"] == "VEC3":
            return [struct.unpack_from("<3f", binary, start + 12 * k) for k in range(acc["count"])]
        fmt = {5125: "I", 5123: "H", 5121: "B"}[acc["componentType"]]
        return list(struct.unpack_from(f"<{acc['count']}{fmt}", binary, start))

    nodes = {}
    for node in gltf["nodes"]:
        for primitive in gltf["meshes"][node["mesh"]]["primitives"]:
            vertices = [(x, y, -z) for x, y, z in accessor(primitive["attributes"]["POSITION"])]
            indices = accessor(primitive["indices"])
            triangles = [tuple(indices[k:k + 3]) for k in range(0, len(indices) - 2, 3)]
            nodes.setdefault(node["name"], []).append((vertices, triangles))
    return nodes


def is_surface(name):
    """Driving surfaces and baked bodies; not scenery, barriers or cables."""
    return not name.startswith("Scenery/") and "_barrier" not in name and "PowerLine" not in name


def surface_cells(nodes):
    """{(cell x, cell z): [surface heights]} from points spread over every surface triangle facing up."""
    cells = {}
    for name, parts in nodes.items():
        if not is_surface(name):
            continue
        for vertices, triangles in parts:
            for a, b, c in triangles:
                A, B, C = vertices[a], vertices[b], vertices[c]
                ux, uy, uz = B[0] - A[0], B[1] - A[1], B[2] - A[2]
                vx, vy, vz = C[0] - A[0], C[1] - A[1], C[2] - A[2]
                normal_y = uz * vx - ux * vz
                if abs(normal_y) < 1e-6:
                    continue  # a wall
                span = max(abs(ux) + abs(uz), abs(vx) + abs(vz), abs(B[0] - C[0]) + abs(B[2] - C[2]))
                n = max(1, int(span / STEP) + 1)
                for i in range(n + 1):
                    for k in range(n + 1 - i):
                        s, t = i / n, k / n
                        x, y, z = A[0] + ux * s + vx * t, A[1] + uy * s + vy * t, A[2] + uz * s + vz * t
                        cells.setdefault((int(x // STEP), int(z // STEP)), []).append(y)
    return cells


def in_the_way(vertex, cells):
    x, y, z = vertex
    reach = int(CLEARANCE // STEP) + 1
    cx, cz = int(x // STEP), int(z // STEP)
    for dx in range(-reach, reach + 1):
        for dz in range(-reach, reach + 1):
            for height in cells.get((cx + dx, cz + dz), ()):
                if height - GROUND <= y <= height + HEADROOM:
                    return True
    return False


def check(track_id, tool):
    env = dict(os.environ, HALVANE_ASSETS_DIR=os.path.join(ROOT, "assets"))
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, f"{track_id}.glb")
        subprocess.run([tool, "mesh", "export", os.path.join(ROOT, "assets", "Tracks", f"{track_id}.json"), "--out",
                        out], check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        nodes = read_glb(out)
    cells = surface_cells(nodes)
    blocked = []
    for name, parts in nodes.items():
        if not name.startswith("Scenery/"):
            continue
        hits = [v for vertices, _ in parts for v in vertices if in_the_way(v, cells)]
        if hits:
            x, y, z = hits[0]
            blocked.append(f"{track_id}: {name} is in the ships' way ({len(hits)} vertices, first at "
                           f"({x:.0f}, {y:.0f}, {z:.0f}))")
    return blocked


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default=os.path.join(ROOT, "build", "tools", "halvane-tools"))
    parser.add_argument("--all", action="store_true", help="every track in assets/Tracks")
    parser.add_argument("tracks", nargs="*")
    args = parser.parse_args()
    if args.all:
        folder = os.path.join(ROOT, "assets", "Tracks")
        args.tracks = sorted(name[:-5] for name in os.listdir(folder) if name.endswith(".json"))
    if not args.tracks:
        parser.error("name the tracks to check, or --all")
    blocked = []
    for track_id in args.tracks:
        blocked += check(track_id, args.tool)
    for line in blocked:
        print(line)
    if not blocked:
        print("scenery clear of the ships' way on " + ", ".join(args.tracks))
    sys.exit(1 if blocked else 0)


if __name__ == "__main__":
    main()
