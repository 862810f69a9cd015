#pragma once

#include <curves/CurvePoint.h>
#include <engine/core/Object.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Component;
}

namespace curves {

// The ordered points of one segment or one track piece, plus the links that place the piece in the
// track graph. Definitions are owned by the builders of the track; the links between them are
// non-owning because the track graph may be cyclic (a closed circuit) and lives as long as they do.
class CurveDefinition {
public:
    int graphLayer = 0;
    // Entering this piece starts a new lap.
    bool isStartSegment = false;
    CurvePointList curvePoints;
    // The pieces that continue this one, in the builder's exit order; empty for a dead end.
    std::vector<CurveDefinition*> childCurveDefinitions;
    // The barrier generator of the owning track piece, so that ship physics can push its barriers.
    engine::Component* barrierMesh = nullptr;
    // Landing pieces reached by flying off the end; element 0 is used. Unset until the race sets it.
    std::optional<std::vector<CurveDefinition*>> jumpChildrenDefinitions;
    // Instance identifier of the owning track builder.
    engine::InstanceId Uid = 0;

    std::string ToString() const;
    // The exit that a body at `position`, past this piece's end, moves into: the one whose first point
    // it lies least far outside of (the earlier exit on a tie). Needs at least one exit.
    CurveDefinition* ChildAt(const engine::Vector3& position) const;
};

using CurveDefinitionPtr = std::shared_ptr<CurveDefinition>;

} // namespace curves
