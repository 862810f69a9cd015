/*
 * Works out the layers of a track graph and links each piece to the pieces that follow it.
 * ComputeLayer reads the parents' layers, so those must be set first, which
 * HaveParentNodesHadLayerSet tells; AttachChildSegments writes layers and child links into the
 * curve definitions.
 */
#include <track/TrackBuilder.h>
#include <track/TrackNode.h>

#include <algorithm>

namespace track {

bool TrackNode::HaveParentNodesHadLayerSet() const {
    return std::all_of(parentNodes.begin(), parentNodes.end(),
                       [](const TrackNode* parent) { return parent->hasLayerBeenSet; });
}

void TrackNode::SetLayer(int newLayer) {
    layer = newLayer;
    hasLayerBeenSet = true;
}

void TrackNode::ComputeLayer() {
    // Parents on layers 0 and 3 give max(0 + 1, 3 + 1) = 4.
    int deepest = 0;
    for (const TrackNode* parent : parentNodes) {
        deepest = std::max(deepest, parent->layer + 1);
    }
    SetLayer(parentNodes.empty() ? 1 : deepest);
}

void TrackNode::AttachChildSegments(int parentLayer) {
    curves::CurveDefinition* piece = trackBuilder->GetCurveDefinition();
    if (piece == nullptr) {
        return;
    }
    std::vector<curves::CurveDefinition*> children;
    children.reserve(trackBuilder->exitTrackBuilders.size());
    for (TrackBuilder* exit : trackBuilder->exitTrackBuilders) {
        curves::CurveDefinition* child = exit != nullptr ? exit->GetCurveDefinition() : nullptr;
        if (child == nullptr) {
            continue;
        }
        child->graphLayer = child->isStartSegment ? 0 : parentLayer + 1;
        children.push_back(child);
    }
    // Replaces the old list, so a second call adds no duplicates.
    piece->childCurveDefinitions = std::move(children);
}

} // namespace track
