#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tools {

struct SceneryOptions {
    std::string trackFile;
    // The object whose scenery component runs, as a path from the track's root
    // ("/harbour_loop/Scenery/Arena" or "Scenery/Arena").
    std::string object;
    // The global random generator's seed before the command; without it a stable hash of the object's
    // path, so that re-running on an unchanged track changes no byte.
    std::optional<std::uint64_t> seed;
    // Where to draw the triangulation (outline, free points, triangles) as an SVG; empty for none.
    std::string svgFile;
};

// `halvane-tools scenery build TRACK --object PATH [--seed N] [--svg FILE]`: runs the command of the
// scenery component on the object ("GenerateMesh" of a ProceduralArena, TrianglesOnly or
// TrianglesOnlySquare, "Build Cylinder", "Generate Tower", "CreateMesh" of a TrackSection,
// "GeneratePlane", a DelaunayDemo's build) and bakes its mesh beside the track as
// Tracks/<trackId>/<object>.glb, referred to from the MeshFilter of the object (of the tower's
// container for a tower: its blocks become one mesh there). The track file is rewritten atomically
// with only that object changed. Prints a JSON summary. Returns 0, or 1 after error lines naming the
// file (nothing is written then).
int RunSceneryBuild(const SceneryOptions& options, std::ostream& out);

} // namespace tools
