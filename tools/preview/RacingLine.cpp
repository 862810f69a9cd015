/*
 * Works out where the racing line runs at a curve point and, between points, at a distance along a
 * piece. LateralOffset gives the signed shift, PointAt applies it to the centre line, and Along
 * blends the shifted points of the two neighbours.
 */
#include "RacingLine.h"

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/math/Mathf.h>
#include <ship/AICarController.h>

#include <algorithm>
#include <cmath>

namespace preview {

float RacingLine::LateralOffset(const curves::CurvePoint& point) {
    const float turn = engine::Mathf::Clamp(point.curvature, -1.0f, 1.0f);
    const float inset = ship::AICarController::kRacingLineInset;
    // Turning left (positive) the line hugs the left edge, else the right one.
    const float line = turn > 0.0f ? inset - point.leftWidth : point.rightWidth - inset;
    // The weight grows with the bend: a curvature of 0.5 gives 0.2 * 1.5 = 0.3, and the clamp on
    // turn makes 0.6 the largest. At zero curvature it is 0, so the side chosen above does not
    // matter.
    const float weight = std::min(0.2f * std::min(3.0f * std::fabs(turn), 4.0f), 1.0f);
    return weight * line;
}

engine::Vector3 RacingLine::PointAt(const curves::CurvePoint& point) {
    return point.position - point.left.Normalized() * LateralOffset(point);
}

RacingLine::Pose RacingLine::Along(const curves::CurveDefinition& piece, float distance) {
    const curves::CurvePointList& points = piece.curvePoints;
    if (points.empty()) {
        return {};
    }
    if (points.size() == 1) {
        return {PointAt(*points.front()), points.front()->tangent.Normalized(), points.front()->up.Normalized()};
    }
    // The binary search needs the points in ascending cumDist order.
    const auto after = std::upper_bound(points.begin(), points.end(), distance,
                                        [](float d, const curves::CurvePointPtr& p) { return d < p->cumDist; });
    // Keeps a pair of neighbours at both ends. With points at 0, 10 and 20, a distance of 25 gives
    // next = 2, and t is then clamped from 1.5 to 1, the last point.
    const std::size_t next =
        std::clamp<std::size_t>(static_cast<std::size_t>(after - points.begin()), 1, points.size() - 1);
    const curves::CurvePoint& a = *points[next - 1];
    const curves::CurvePoint& b = *points[next];
    const float span = b.cumDist - a.cumDist;
    // Two points at the same distance would divide by zero; the first is used.
    const float t = span > 0.0f ? engine::Mathf::Clamp01((distance - a.cumDist) / span) : 0.0f;
    const engine::Vector3 forward = engine::Vector3::Lerp(a.tangent, b.tangent, t).Normalized();
    const engine::Vector3 up = engine::Vector3::Lerp(a.up, b.up, t).Normalized();
    return {engine::Vector3::Lerp(PointAt(a), PointAt(b), t), forward, up};
}

} // namespace preview
