#pragma once

#include <engine/math/Vector3.h>

namespace track {

// The cubic Bezier curve the power-line cables hang along.
inline engine::Vector3 CubicBezier(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                                   const engine::Vector3& p3, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// Makes `normal` perpendicular to the unit `direction` and `binormal` perpendicular to both, all of unit
// length, keeping them as close to what they were as it can: a cable's rings are carried from one to
// the next this way, so the tube does not twist. A normal that has become parallel to the direction is
// replaced by the binormal's part across it.
void OrthoNormalize(engine::Vector3& direction, engine::Vector3& normal, engine::Vector3& binormal);

} // namespace track
