#pragma once

#include <curves/CurveDefinition.h>
#include <engine/core/Component.h>
#include <track/TrackNode.h>

#include <vector>

namespace track {

class TrackBuilder;

// The root of a track object: builds every TrackBuilder under it into one layered graph. The start
// piece is built where it stands; every other piece starts exactly at the end of its leftmost parent,
// side by side with its siblings when a piece forks; then every piece is linked to its exits.
class MasterTrackBuilder : public engine::Component {
public:
    // Designer settings.
    // This track object holds the piece where laps start and end.
    bool containsStartSegment = false;
    // Added by the race to the graphLayer of every piece of this object after the build, keeping the
    // layers of separate track objects (a landing track) apart.
    int jumpLayer = 0;

    // Builds and links all pieces. The separation handed to the pieces is 50 for the minimap, else 20.
    // The segments' landing boxes are kept only on a track object that has a jump or that a jump of
    // another track object lands on.
    void BuildTracks(bool isMinimap);
    // Draws the landing strip on every jump child of every piece (after the race has wired the jumps).
    void BuildJumpLandings();
    curves::CurveDefinition* GetStartSegment() const { return _startSegment; }
    TrackBuilder* GetStartTrackBuilder() const { return _startTrackBuilder; }

    // Places and builds the unplaced exits of the pieces in `fromLayer`.
    void JoinLayers(std::vector<TrackNode>& trackNodes, int fromLayer, int toLayer, float pointSeparation);
    static std::vector<TrackNode*> GetAllNodesInLayer(std::vector<TrackNode>& trackNodes, int layer);
    // The first node whose layer is unset and whose parents all have theirs; null when there is none.
    static TrackNode* GetNextReadyTrackNode(std::vector<TrackNode>& trackNodes);
    static TrackNode* GetTrackNodeFromTrackBuilder(const TrackBuilder* trackBuilder,
                                                   std::vector<TrackNode>& trackNodes);
    static bool AreAllTrackLayersSet(const std::vector<TrackNode>& trackNodes);

private:
    curves::CurveDefinition* _startSegment = nullptr;
    TrackBuilder* _startTrackBuilder = nullptr;
};

} // namespace track
