/*
 * Lays out the pieces under one root by walking their exit graph. BuildTracks wraps each
 * TrackBuilder in a TrackNode, records parents from the exit lists, builds the start piece, gives
 * the other nodes their layers, and lets JoinLayers build each layer against the ends of the one
 * before. Linking, the choice about landing boxes and the jump warnings come last, because they
 * work on placed pieces. The steps share one vector of nodes and point into it, so it must not be
 * resized once the graph is wired.
 */
#include <curves/CurvePoint.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>
#include <track/Curve.h>
#include <track/JumpWarning.h>
#include <track/MasterTrackBuilder.h>
#include <track/TrackBuilder.h>

#include <algorithm>
#include <string>

namespace track {

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kMinimapPointSeparation = 50.0f;
constexpr float kRacePointSeparation = 20.0f;
constexpr const char* kJumpWarningName = "jumpWarning";

// The result also names pieces that merely lie behind a loop, since they wait for a parent in it
// and stay unlayered too.
std::string NamesOfUnlayered(const std::vector<TrackNode>& nodes) {
    std::string names;
    for (const TrackNode& node : nodes) {
        if (!node.hasLayerBeenSet) {
            names += names.empty() ? "" : ", ";
            names += node.trackBuilder->gameObject().name;
        }
    }
    return names;
}

// A landing track object has no jumps of its own, yet ships come down on it from another track object,
// so its boxes must stay as well.
bool IsJumpTarget(const std::vector<TrackBuilder*>& builders) {
    // The search covers the whole world, so the answer depends on the jumpChildren of the other
    // track objects being filled in before this build runs.
    for (const TrackBuilder* other : engine::World::Current().FindObjectsOfType<TrackBuilder>()) {
        for (const TrackBuilder* jumpChild : other->jumpChildren) {
            if (std::find(builders.begin(), builders.end(), jumpChild) != builders.end()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void MasterTrackBuilder::BuildTracks(bool isMinimap) {
    const float pointSeparation = isMinimap ? kMinimapPointSeparation : kRacePointSeparation;

    std::vector<TrackBuilder*> builders = GetComponentsInChildren<TrackBuilder>();
    std::vector<TrackNode> nodes;
    // startNode is taken while the vector is still filling. Without the reserve, a later
    // emplace_back could move the nodes and leave that pointer dangling.
    nodes.reserve(builders.size());
    bool hasJumps = false;
    TrackNode* startNode = nullptr;
    for (TrackBuilder* builder : builders) {
        nodes.emplace_back(builder);
        hasJumps = hasJumps || !builder->jumpChildren.empty();
        if (builder->isStart) {
            // If several pieces are marked as the start, the last one in the list is used.
            startNode = &nodes.back();
        }
    }
    for (TrackNode& node : nodes) {
        for (TrackBuilder* exit : node.trackBuilder->exitTrackBuilders) {
            if (TrackNode* exitNode = GetTrackNodeFromTrackBuilder(exit, nodes)) {
                // Exits point forwards only; this records the way back, which the layering needs
                // to tell whether a node's parents are done.
                exitNode->AddTrackAsParent(&node);
            } else {
                engine::Log::Error("Track piece {0} exits to a piece outside its track object",
                                   node.trackBuilder->gameObject().name);
            }
        }
    }
    if (startNode == nullptr) {
        engine::Log::Error("Start Node not set.");
        return;
    }

    // The start gets its layer by hand. On a closed circuit the last piece exits back to it, so it
    // would otherwise wait for a parent that is itself waiting for the start.
    startNode->SetLayer(0);
    startNode->trackBuilder->BuildTrackFromCurves(pointSeparation);
    // Marked as placed so that JoinLayers skips it when a piece exits back to the start, instead
    // of building it again at that piece's end.
    startNode->hasTrackBeenPositioned = true;
    _startTrackBuilder = startNode->trackBuilder;
    _startSegment = _startTrackBuilder->GetCurveDefinition();
    _startSegment->graphLayer = 0;
    _startSegment->isStartSegment = containsStartSegment;

    int maxLayer = 0;
    // Nodes are layered one at a time, and each one may make its exits ready. If the start A exits
    // to B and C, and both exit to D, then B and C are ready after A, but D only after both of
    // them.
    while (!AreAllTrackLayersSet(nodes)) {
        TrackNode* ready = GetNextReadyTrackNode(nodes);
        if (ready == nullptr) {
            // Only a cycle of exits that avoids the start leaves nodes waiting on each other for ever.
            engine::Log::Error("Track pieces in a loop that never passes the start: {0}", NamesOfUnlayered(nodes));
            // At this point the start piece is the only one this call has built; nothing has been
            // joined or linked.
            return;
        }
        ready->ComputeLayer();
        engine::Log::Info("At Layer: {0}", ready->layer);
        maxLayer = std::max(maxLayer, ready->layer);
    }
    engine::Log::Info("Number of layers: {0}", maxLayer);

    // maxLayer is the highest layer index, so with layers 0, 1 and 2 this joins 0 to 1 and then 1
    // to 2. The order matters, because each call reads the end points of pieces that the call
    // before it has built.
    for (int fromLayer = 0; fromLayer < maxLayer; ++fromLayer) {
        JoinLayers(nodes, fromLayer, fromLayer + 1, pointSeparation);
    }
    // Linking is a pass of its own because a piece's exits may be built after the piece itself.
    for (TrackNode& node : nodes) {
        node.AttachChildSegments(node.layer);
    }

    if (!hasJumps && !IsJumpTarget(builders)) {
        // The per-segment landing boxes only matter for ships coming down from a jump.
        for (Curve* segment : GetComponentsInChildren<Curve>()) {
            segment->DestroyColliders();
        }
        return;
    }
    for (TrackBuilder* builder : builders) {
        if (builder->jumpChildren.empty()) {
            continue;
        }
        std::vector<Curve*> segments = builder->GetCurves();
        if (segments.empty() || segments.back()->GetCurveDef() == nullptr) {
            continue;
        }
        Curve* last = segments.back();
        // Finds the warning an earlier build left under the segment, so that a rebuild redraws it.
        auto* warning = last->GetComponentInChildren<JumpWarning>(true);
        if (warning == nullptr) {
            engine::GameObject* object = engine::GameObject::Create(kJumpWarningName, &last->transform());
            warning = object->AddComponent<JumpWarning>();
        }
        // The segment's points stay in its own frame until the piece converts them. Init expects
        // world space, so this has to come after the pieces have been built.
        warning->Init(last->GetCurveDef()->curvePoints);
    }
}

// The jump children may belong to another track object, so this can reach pieces that this
// object's BuildTracks never placed. A piece that two jumps land on is asked twice.
void MasterTrackBuilder::BuildJumpLandings() {
    for (TrackBuilder* builder : GetComponentsInChildren<TrackBuilder>()) {
        for (TrackBuilder* jumpChild : builder->jumpChildren) {
            if (jumpChild != nullptr) {
                jumpChild->BuildJumpLanding();
            }
        }
    }
}

// Goes through the parents from left to right and lays their unplaced exits side by side, starting
// at each parent's left edge. `offset` carries over how far the exits placed so far reach beyond
// the parents already passed.
void MasterTrackBuilder::JoinLayers(std::vector<TrackNode>& trackNodes, int fromLayer, int toLayer,
                                    float pointSeparation) {
    engine::Log::Info("Joining layers: {0}, {1}", fromLayer, toLayer);
    std::vector<TrackNode*> parents = GetAllNodesInLayer(trackNodes, fromLayer);
    // A parent that was never placed (only a broken graph has one) has no end to continue from.
    std::erase_if(parents, [](const TrackNode* node) {
        const curves::CurveDefinition* piece = node->trackBuilder->GetCurveDefinition();
        return piece == nullptr || piece->curvePoints.empty();
    });
    if (parents.empty()) {
        return;
    }
    engine::Log::Info("Parent node zero: {0}", parents.front()->trackBuilder->gameObject().name);

    const curves::CurvePoint& firstEnd = *parents.front()->trackBuilder->GetCurveDefinition()->curvePoints.back();
    // One axis, taken from the first parent's end, orders all parents. A tangent of (0, 0, 1) with
    // up (0, 1, 0) gives (-1, 0, 0), so a larger dot product means further left.
    const Vector3 leftVector = Vector3::Cross(firstEnd.tangent, firstEnd.up);
    // Measured at the parents' ends, where their exits are laid side by side: two lanes round a bend
    // start level with each other across the bend's end, so their starts would be ordered by rounding.
    auto leftness = [&leftVector](const TrackNode* node) {
        return Vector3::Dot(node->trackBuilder->GetCurveDefinition()->curvePoints.back()->position, leftVector);
    };
    // Leftmost first; parents level with each other keep their hierarchy order.
    std::stable_sort(parents.begin(), parents.end(),
                     [&](const TrackNode* a, const TrackNode* b) { return leftness(a) > leftness(b); });

    float offset = 0.0f;
    for (TrackNode* parent : parents) {
        TrackBuilder& parentBuilder = *parent->trackBuilder;
        engine::Log::Info("looping through parents: {0}", parentBuilder.gameObject().name);
        const curves::CurvePoint& end = *parentBuilder.GetCurveDefinition()->curvePoints.back();
        const Quaternion frame = Quaternion::LookRotation(end.tangent, end.up);
        const Vector3 leftEdge = end.position + end.left * end.leftWidth;

        float local = offset;
        float placed = 0.0f;
        for (TrackBuilder* exit : parentBuilder.exitTrackBuilders) {
            TrackNode* exitNode = GetTrackNodeFromTrackBuilder(exit, trackNodes);
            // An exit shared by several parents is built once, by the first parent that reaches
            // it; the others must not move it.
            if (exitNode == nullptr || exitNode->hasTrackBeenPositioned) {
                continue;
            }
            engine::Log::Info("setting child of track: {0}", parentBuilder.gameObject().name);
            engine::Log::Info("placing track builder: {0}", exit->gameObject().name);
            curves::CurvePointPtr first = exit->GetFirstCurvePoint();
            if (first == nullptr) {
                continue;
            }
            const Quaternion firstFrame = Quaternion::LookRotation(first->tangent, first->up);
            // The inverse cancels the direction the exit's own first point already has, so that
            // after the turn it matches the parent's end. The position is that of the exit's
            // centre line: behind a parent 10 wide on both sides, two exits 5 wide on both sides
            // start 5 and 15 from the left edge, which is 5 to either side of the parent's centre.
            exit->BuildTrackFromCurves(leftEdge - end.left * (local + first->leftWidth),
                                       frame * Quaternion::Inverse(firstFrame), pointSeparation);
            exitNode->hasTrackBeenPositioned = true;
            local += first->leftWidth + first->rightWidth;
            placed += first->leftWidth + first->rightWidth;
        }
        // Two parents 10 wide in total share an exit 20 wide: the first places it and leaves 20 -
        // 10 = 10. An unplaced exit of the second would start 10 in from that parent's left edge,
        // just past the shared piece. With none to place, 0 - 10 brings the offset back to 0.
        offset += placed - (end.leftWidth + end.rightWidth);
    }
}

// The pointers lead into `trackNodes` and hold only while that vector is not resized.
std::vector<TrackNode*> MasterTrackBuilder::GetAllNodesInLayer(std::vector<TrackNode>& trackNodes, int layer) {
    std::vector<TrackNode*> found;
    for (TrackNode& node : trackNodes) {
        if (node.layer == layer) {
            found.push_back(&node);
        }
    }
    return found;
}

// BuildTracks asks only while some node is still unlayered, so a null there means that the
// remaining nodes block each other.
TrackNode* MasterTrackBuilder::GetNextReadyTrackNode(std::vector<TrackNode>& trackNodes) {
    for (TrackNode& node : trackNodes) {
        if (!node.hasLayerBeenSet && node.HaveParentNodesHadLayerSet()) {
            return &node;
        }
    }
    return nullptr;
}

// Compares addresses. Null means the builder is not among this root's pieces: BuildTracks logs
// that, and JoinLayers passes over the exit.
TrackNode* MasterTrackBuilder::GetTrackNodeFromTrackBuilder(const TrackBuilder* trackBuilder,
                                                            std::vector<TrackNode>& trackNodes) {
    for (TrackNode& node : trackNodes) {
        if (node.trackBuilder == trackBuilder) {
            return &node;
        }
    }
    return nullptr;
}

bool MasterTrackBuilder::AreAllTrackLayersSet(const std::vector<TrackNode>& trackNodes) {
    return std::all_of(trackNodes.begin(), trackNodes.end(),
                       [](const TrackNode& node) { return node.hasLayerBeenSet; });
}

} // namespace track
