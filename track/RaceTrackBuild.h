#pragma once

#include <vector>

namespace curves {
class CurveDefinition;
}

namespace track {

class MasterTrackBuilder;
class TrackBuilder;

// What a race start makes of the track objects of the scene: every graph built, the jumps wired, the
// layers of each track object shifted by its jumpLayer and the landing strips drawn. The race
// controller does this at race start; the designer tools and the benchmarks use the same sequence.
struct RaceTrackBuild {
    // The track object holding the start of the lap (the last one when several claim it), its start
    // piece and that piece's builder; null when none does.
    MasterTrackBuilder* startTrack = nullptr;
    curves::CurveDefinition* startSegment = nullptr;
    TrackBuilder* startTrackBuilder = nullptr;

    // Builds `masters` in order; returns the start as above.
    static RaceTrackBuild Build(const std::vector<MasterTrackBuilder*>& masters);
};

} // namespace track
