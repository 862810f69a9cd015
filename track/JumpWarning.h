#pragma once

#include <curves/CurvePoint.h>
#include <engine/core/Component.h>

namespace track {

// The warning strip drawn over the last stretch of a piece that ends in a jump.
class JumpWarning : public engine::Component {
public:
    static constexpr const char* kMaterialPath = "JumpWarning";
    // `curvePoints`: the last segment of the piece, in world space; the strip spans its last two points.
    void Init(const curves::CurvePointList& curvePoints);
};

// The strip drawn at the start of a piece that a jump lands on.
class JumpLanding : public engine::Component {
public:
    static constexpr const char* kMaterialPath = "JumpLanding";
    // `curvePoints`: the landing piece in world space; the strip spans its points 0 to 2.
    void Init(const curves::CurvePointList& curvePoints);
};

} // namespace track
