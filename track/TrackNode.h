#pragma once

#include <vector>

namespace track {

class TrackBuilder;

// One piece of the track graph while the master builder lays it out: its parents (the pieces that list
// it as an exit) and its layer, the depth counted from the start piece. Lives for one build.
class TrackNode {
public:
    explicit TrackNode(TrackBuilder* builder) : trackBuilder(builder) {}

    TrackBuilder* trackBuilder;
    bool hasLayerBeenSet = false;
    bool hasTrackBeenPositioned = false;
    std::vector<TrackNode*> parentNodes;
    int layer = 0;

    void AddTrackAsParent(TrackNode* trackNode) { parentNodes.push_back(trackNode); }
    // True also for a node without parents.
    bool HaveParentNodesHadLayerSet() const;
    void SetLayer(int newLayer);
    // One more than the deepest parent (1 without parents).
    void ComputeLayer();
    // Links the piece to its exits' definitions in exit-list order; each exit gets the layer after
    // `parentLayer`, except a start piece, which stays at 0.
    void AttachChildSegments(int parentLayer);
};

} // namespace track
