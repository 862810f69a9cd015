#pragma once

#include <engine/math/Vector3.h>

namespace curves {
class CurveDefinition;
class CurvePoint;
} // namespace curves

namespace preview {

// The line the AI ships aim for: inside the bends by the AI's inset, drawn towards the middle where the
// track runs straight, as the AI driver weighs it.
struct RacingLine {
    // Sideways offset from the centre line at `point`, positive to the right of travel.
    static float LateralOffset(const curves::CurvePoint& point);
    static engine::Vector3 PointAt(const curves::CurvePoint& point);

    // A place on a piece, between its curve points.
    struct Pose {
        engine::Vector3 position;
        engine::Vector3 forward;
        engine::Vector3 up;
    };
    // On the racing line `distance` along `piece` (clamped to its length).
    static Pose Along(const curves::CurveDefinition& piece, float distance);
};

} // namespace preview
