#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector3.h>

#include <vector>

namespace track {

class Curve;

// One track piece: the Curve segments under this object, in hierarchy order, chained end to end,
// converted to world space and combined into one definition, with its racing line, pad zones, barriers
// and landing body. The master track builder decides where each piece goes and builds it.
class TrackBuilder : public engine::Component {
public:
    // Designer settings.
    // The race starts on this piece (one per master builder).
    bool isStart = false;
    // The pieces that continue from the end of this one; the first-listed is placed leftmost.
    std::vector<TrackBuilder*> exitTrackBuilders;
    // Landing pieces reached by flying off the end of this one.
    std::vector<TrackBuilder*> jumpChildren;

    // Build counter, raised at the start of every build; furniture compares it to notice rebuilds.
    int version = 0;

    int GetVersion() const { return version; }
    // Builds at the builder's current world pose.
    void BuildTrackFromCurves(float pointSeparation);
    // Moves the builder to this world pose and builds.
    void BuildTrackFromCurves(const engine::Vector3& position, const engine::Quaternion& rotation,
                              float pointSeparation);
    // Draws the landing strip at the start of this piece (it is the jump child of another).
    void BuildJumpLanding();
    // The piece of the last build, or null before the first.
    curves::CurveDefinition* GetCurveDefinition() const { return _combinedCurveDefinition.get(); }
    const curves::CurveDefinitionPtr& GetCurveDefinitionPtr() const { return _combinedCurveDefinition; }
    // The first point of the first segment, freshly built in the segment's own frame: at the origin,
    // facing +z, up +y, with the start widths.
    curves::CurvePointPtr GetFirstCurvePoint();
    // The Curve segments of this piece, in hierarchy order.
    std::vector<Curve*> GetCurves() const;

    // The authoring view's lines along every point: tangent (white), centre normal (magenta), right and
    // left edge directions (red, green).
    void DrawDebugView() const;

private:
    curves::CurveDefinitionPtr _combinedCurveDefinition;
};

} // namespace track
