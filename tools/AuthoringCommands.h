#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tools {

struct BakeOptions {
    std::string trackFile;
    // The object to work on, as a path from the track's root ("/canyon_helix/Track/Descent/sinkhole" or
    // "Track/Descent/sinkhole"); empty with `all`.
    std::string object;
    // Every object that carries the command's component.
    bool all = false;
    // The global random generator's seed before each object's command; without it the seed is a stable
    // hash of the object's path, so that re-running on an unchanged track changes no byte.
    std::optional<std::uint64_t> seed;
    // `mesh create` only: which body generator runs ("triangles": MeshGeneratorTrianglesOnly, "multi":
    // MeshGeneratorMultiMaterials, "refined": MeshGenerator); the object must carry its component.
    std::string generator = "triangles";
};

// `halvane-tools mesh create TRACK --object PATH [--seed N] [--generator G]` (or `--all`): "Create
// Mesh" of the object's body generator on the built track. Writes the body beside the track as
// Tracks/<trackId>/<object>.glb, points the object's "TrackBody" child at it, replaces its
// "PowerlinesRoot" child with the cables the command hung (the triangulated body only), and rewrites
// the track file atomically,
// changing nothing else in it. Prints a JSON summary. Returns 0, or 1 after error lines naming the file
// (and the track file is left as it was).
int RunMeshCreate(const BakeOptions& options, std::ostream& out);

// `halvane-tools powerlines generate TRACK --object PATH [--seed N]` (or `--all`): rebuilds the cables
// of a PowerLineGenerator (pillars under its piece), or of a segment with a MeshGeneratorTrianglesOnly
// (the cables along its walls, drawn as "Create Mesh" draws them with the same seed), and saves them
// as `mesh create` does. Returns 0 or 1 likewise.
int RunPowerLinesGenerate(const BakeOptions& options, std::ostream& out);

} // namespace tools
