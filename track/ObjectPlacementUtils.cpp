/*
 * Finds points at a fraction of a piece's length and turns them into poses or pad outlines. The
 * lookups walk neighbouring pairs of points and interpolate inside the pair that holds the wanted
 * distance, so they rely on dist rising along the list. GetPositionFromCurve adds a face pose to
 * such a lookup, and GetPositionsBetweenPoints narrows a looked-up stretch to a pad. Nothing is
 * kept between calls.
 */
#include <curves/FormulaicCurveUtils.h>
#include <engine/math/Mathf.h>
#include <mesh/TrackBody.h>
#include <track/ObjectPlacementUtils.h>

#include <algorithm>
#include <vector>

namespace track {

using curves::CurvePoint;
using curves::CurvePointList;
using curves::CurvePointPtr;
using curves::FormulaicCurveUtils;
using engine::Vector3;

namespace {

CurvePointPtr InterpolateAtFraction(const CurvePointPtr& a, const CurvePointPtr& b, float distance) {
    float span = b->dist - a->dist;
    // With a at 0.2 and b at 0.4, a distance of 0.3 gives 0.5. Two points with the same dist would
    // divide by zero, so 0 is used for them.
    float fraction = span != 0.0f ? (distance - a->dist) / span : 0.0f;
    return FormulaicCurveUtils::InterpolateBetweenTwoPoints(a, b, fraction);
}

} // namespace

CurvePointPtr ObjectPlacementUtils::GetCurvePointAtDistance(const CurvePointList& curve, float distance) {
    for (std::size_t i = 1; i < curve.size(); ++i) {
        // The first pair whose far end reaches the distance is taken, so a distance exactly on a
        // point belongs to the pair ending there. A list of fewer than two points has no pair and
        // gives null.
        if (distance <= curve[i]->dist) {
            return InterpolateAtFraction(curve[i - 1], curve[i], distance);
        }
    }
    return nullptr;
}

CurvePointList ObjectPlacementUtils::GetCurvePointsBetween(const CurvePointList& curve, float startDistance,
                                                           float endDistance) {
    CurvePointList points;
    bool started = false;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const CurvePointPtr& a = curve[i - 1];
        const CurvePointPtr& b = curve[i];
        if (!started && startDistance <= b->dist) {
            points.push_back(InterpolateAtFraction(a, b, startDistance));
            started = true;
        } else if (b->dist >= endDistance) {
            // Interpolates rather than adding b, so the stretch stops at endDistance and not at
            // the next point: between 0.75 and 1, an end of 0.8 lies at fraction 0.2.
            points.push_back(InterpolateAtFraction(a, b, endDistance));
            return points;
        } else if (started) {
            points.push_back(b);
        }
    }
    return points;
}

ObjectPlacementUtils::PositionInfo ObjectPlacementUtils::GetPositionFromCurvePoint(const CurvePoint& p,
                                                                                   float lateralPosition,
                                                                                   float heightAboveTrack,
                                                                                   TrackSurface trackSurface) {
    const Vector3& position = p.position;
    const Vector3& l = p.left;
    const Vector3& u = p.up;
    const engine::Vector2 v1 = mesh::TrackBody::V1;
    const engine::Vector2 v2 = mesh::TrackBody::V2;
    Vector3 rightEdge = position - l * p.rightWidth;
    Vector3 leftEdge = position + l * p.leftWidth;
    // The lower corners mirror the strip mesh's underside (which puts V1 under the left edge).
    Vector3 lowerLeft = position + l * (p.leftWidth + v2.x) + u * v2.y;
    Vector3 lowerRight = position - l * (p.rightWidth - v1.x) + u * v1.y;
    Vector3 a{1.0f, 1.0f, 1.0f};
    Vector3 b{1.0f, 1.0f, 1.0f};
    // The four faces take the corners in one round: right edge, left edge, lower left, lower
    // right. Each face starts at `a` where the one before it ended, and swapping `a` and `b` would
    // flip both the normal and the lateral direction.
    switch (trackSurface) {
    case TrackSurface::TopSurface:
        a = rightEdge;
        b = leftEdge;
        break;
    case TrackSurface::BottomSurface:
        a = lowerLeft;
        b = lowerRight;
        break;
    case TrackSurface::LeftSurface:
        a = lowerRight;
        b = rightEdge;
        break;
    case TrackSurface::RightSurface:
        a = leftEdge;
        b = lowerLeft;
        break;
    }
    // On the top face `a - b` points right: a tangent of (0, 0, 1) and (1, 0, 0) give the normal
    // (0, 1, 0), which is up.
    Vector3 normal = Vector3::Cross(p.tangent, a - b).Normalized();
    PositionInfo info;
    info.Rotation = engine::Quaternion::LookRotation(p.tangent, normal);
    // On a top face 10 wide to both sides, a lateral position of 0.25 lands 5 right of the centre
    // line. Values outside 0 to 1 stop at the edges.
    info.Position = a + (b - a) * engine::Mathf::Clamp01(lateralPosition) + normal * heightAboveTrack;
    return info;
}

std::pair<ObjectPlacementUtils::PositionInfo, CurvePointPtr>
ObjectPlacementUtils::GetPositionFromCurve(const CurvePointList& curve, float distance, float lateralPosition,
                                           float heightAboveTrack, TrackSurface trackSurface) {
    CurvePointPtr point = GetCurvePointAtDistance(curve, distance);
    // Callers have to test the point before using the pose, as ObjectPlacement::SetPosition does.
    if (point == nullptr) {
        return {PositionInfo{Vector3::Zero(), engine::Quaternion::Identity()}, nullptr};
    }
    return {GetPositionFromCurvePoint(*point, lateralPosition, heightAboveTrack, trackSurface), point};
}

CurvePointList ObjectPlacementUtils::GetPositionsBetweenPoints(const CurvePointList& curve, float start, float end,
                                                               float lateralPosition, float width) {
    std::vector<CurvePoint> pad;
    for (const CurvePointPtr& q : GetCurvePointsBetween(curve, start, end)) {
        // lateralPosition is a distance here, not a fraction of the face. A width of 4 centred 3
        // to the right gives a left width of 2 - 3 = -1 and a right width of 5, so the pad's left
        // edge itself lies 1 right of the centre line. If the track is only 4.5 wide on the right,
        // the 5 is cut to 4.5.
        pad.emplace_back(q->dist, q->position, q->tangent, q->up,
                         std::min(q->leftWidth, width / 2.0f - lateralPosition),
                         std::min(q->rightWidth, lateralPosition + width / 2.0f), q->cumDist, q->hasLeftBarriers,
                         q->hasRightBarriers, q->curvature);
    }
    return curves::ShareCurvePointBatch(std::move(pad));
}

} // namespace track
