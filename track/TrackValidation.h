#pragma once

#include <track/StartGrid.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace track {

class MasterTrackBuilder;

// The checks a track resource must pass before a race builds it; each problem is one line naming the
// object (by its path in the tree) and what is wrong.
class TrackValidation {
public:
    // The grid of the race (StartGrid): rows `kGapBetweenRows` apart starting 6 rows in, `kLateralGaps`
    // between ships across, at most 5 a row.
    static constexpr float kGapBetweenRows = StartGrid::kGapBetweenRows;
    static constexpr float kLateralGaps = StartGrid::kLateralGaps;
    static constexpr int kMaxShipsPerRow = StartGrid::kMaxShipsPerRow;
    static constexpr int kFirstGridRow = StartGrid::kFirstGridRow;

    // Structure of every track object (a MasterTrackBuilder) under `root`: segments with their shape,
    // width and roll, one start piece, exits inside the same track object, no piece that nothing leads
    // to, no dead end (a piece without exit or jump target), every loop of exits passing the start
    // piece, jump children that are pieces; and one track
    // object holding the start of the lap. Needs no build.
    static std::vector<std::string> ValidateStructure(const engine::GameObject& root);
    // After a build: the start piece holds the grid of `cars` ships.
    static std::vector<std::string> ValidateGrid(const MasterTrackBuilder& master, int cars);
    // After a build: every piece's end meets the start of each of its exits — within `tolerance` along
    // the track and across the surface, with its surface inside the exit's (or the exit's inside its
    // own, for a fork) and turned by at most `maxDegrees`. A lap that does not close shows up here.
    static std::vector<std::string> ValidateJoins(const MasterTrackBuilder& master, float tolerance = 1.0f,
                                                  float maxDegrees = 2.0f);
    // The baked bodies of the track resource `root`, loaded from `trackFile`: every segment with a body
    // generator (MeshGeneratorTrianglesOnly, MeshGeneratorMultiMaterials, MeshGenerator) has a body
    // whose file exists, reads and was baked from the segment's present fields (else it is stale), and
    // every .glb in the track's folder is named by some object.
    static std::vector<std::string> ValidateBakes(const engine::GameObject& root,
                                                  const std::filesystem::path& trackFile);
    // The distance along the start piece that the last row of a grid of `cars` ships needs, for a start
    // piece `width` wide; negative when not even one ship fits across it.
    static float GridLength(float width, int cars);
};

} // namespace track
