#!/usr/bin/env python3
"""Bakes the scenery of every shipped track with halvane-tools scenery build (after make_tracks.py):
python3 scripts/tracks/bake_scenery.py [build/tools/halvane-tools]

Tower blocks are baked before the towers that stack them. Re-running on unchanged tracks changes no byte."""
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TRACKS = os.path.join(ROOT, "assets", "Tracks")
GENERATORS = ("ProceduralArena", "ProceduralCylinder", "TowerGenerator", "TrianglesOnly", "TrianglesOnlySquare",
              "TrackSection", "LinesToPlane", "DelaunayDemo")


def scenery_objects(node, path):
    """(path, is_tower) of every object with a scenery generator, in file order."""
    found = []
    types = {c.get("type") for c in node.get("components", [])}
    if types & set(GENERATORS):
        found.append((path, "TowerGenerator" in types))
    for child in node.get("children", []):
        found += scenery_objects(child, f"{path}/{child['name']}")
    return found


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "tools", "halvane-tools")
    env = dict(os.environ, HALVANE_ASSETS_DIR=os.path.join(ROOT, "assets"))
    for name in sorted(os.listdir(TRACKS)):
        if not name.endswith(".json"):
            continue
        track = os.path.join(TRACKS, name)
        with open(track) as f:
            tree = json.load(f)
        objects = scenery_objects(tree, "/" + tree["name"])
        # Blocks first: a tower stacks the mesh its block template already shows.
        for path, _ in sorted(objects, key=lambda item: item[1]):
            subprocess.run([tool, "scenery", "build", track, "--object", path], check=True, env=env,
                           stdout=subprocess.DEVNULL)
            print(f"{name}: {path}")


if __name__ == "__main__":
    main()
