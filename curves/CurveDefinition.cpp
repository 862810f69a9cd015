/*
 * Describes a piece of track for logs and picks the exit that a body moves into at a fork, by
 * comparing its sideways position with the first point of each exit.
 */
#include <curves/CurveDefinition.h>

#include <fmt/core.h>

#include <cmath>
#include <limits>

namespace curves {

std::string CurveDefinition::ToString() const {
    float length = curvePoints.empty() ? 0.0f : curvePoints.back()->cumDist;
    return fmt::format("CurveDefinition(Uid {}, graphLayer {}, isStartSegment {}, points {}, length {}, children {})",
                       Uid, graphLayer, isStartSegment, curvePoints.size(), length, childCurveDefinitions.size());
}

CurveDefinition* CurveDefinition::ChildAt(const engine::Vector3& position) const {
    // Stays the answer when no exit has any points.
    CurveDefinition* best = childCurveDefinitions.front();
    float bestDistance = std::numeric_limits<float>::infinity();
    for (CurveDefinition* child : childCurveDefinitions) {
        if (child->curvePoints.empty()) {
            continue;
        }
        const CurvePoint& q = *child->curvePoints.front();
        // Signed distance across the track, positive towards the right edge. At 12 with a
        // rightWidth of 10 the body is 2 outside; at -3 with a leftWidth of 10 it is 7 inside,
        // giving -7.
        const float side = engine::Vector3::Dot(position - q.position, engine::Vector3::Cross(q.up, q.tangent));
        const float outside = std::fabs(side) - (side < 0.0f ? q.leftWidth : q.rightWidth);
        // Strictly smaller: on a tie the earlier exit keeps the body.
        if (outside < bestDistance) {
            bestDistance = outside;
            best = child;
        }
    }
    return best;
}

} // namespace curves
