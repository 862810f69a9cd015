#pragma once

#include <engine/math/Vector3.h>

#include <memory>
#include <string>
#include <vector>

namespace curves {

// A boost or ice area over part of the track's width at one point.
class CollisionZone {
public:
    enum class AreaType { Boost = 0, Ice = 1 };

    AreaType areaType = AreaType::Boost;
    // Extent to the left of the centre line.
    float leftWidth = 0.0f;
    // Extent to the right of the centre line.
    float rightWidth = 0.0f;

    // Lateral offsets are measured from the centre line, positive to the right; both bounds exclusive.
    bool Covers(float lateralOffset) const { return -leftWidth < lateralOffset && lateralOffset < rightWidth; }
};

class CurvePoint;
// Points are shared by identity between a segment, its track piece and the lookups, so they are only
// ever handled through shared handles (see ShareCurvePointBatch for how they are allocated).
using CurvePointPtr = std::shared_ptr<CurvePoint>;
using CurvePointList = std::vector<CurvePointPtr>;

// One sampled point of a track centre line with its surface frame, edges and markup.
class CurvePoint {
public:
    // Stores every value as given (nothing is normalised); `left` = cross(tangent, up).
    // Defined here because the sampler makes thousands of points per segment.
    CurvePoint(float distValue, const engine::Vector3& positionValue, const engine::Vector3& tangentValue,
               const engine::Vector3& upValue, float leftWidthValue, float rightWidthValue, float cumDistValue,
               bool hasLeftBarriersValue, bool hasRightBarriersValue, float curvatureValue)
        : dist(distValue), position(positionValue), tangent(tangentValue), up(upValue),
          left(engine::Vector3::Cross(tangentValue, upValue)), leftWidth(leftWidthValue), rightWidth(rightWidthValue),
          hasLeftBarriers(hasLeftBarriersValue), hasRightBarriers(hasRightBarriersValue), cumDist(cumDistValue),
          curvature(curvatureValue) {}
    // The same, for the sampler, which has `left` = cross(tangent, up) at hand already and fills in
    // cumDist and the edge directions later; barriers on both sides, no curvature yet.
    CurvePoint(float distValue, const engine::Vector3& positionValue, const engine::Vector3& tangentValue,
               const engine::Vector3& upValue, const engine::Vector3& leftValue, float leftWidthValue,
               float rightWidthValue)
        : dist(distValue), position(positionValue), tangent(tangentValue), up(upValue), left(leftValue),
          leftWidth(leftWidthValue), rightWidth(rightWidthValue) {}
    // A point is never copied where the game speaks of "the same point"; moving is only for filling a batch.
    CurvePoint(const CurvePoint&) = delete;
    CurvePoint& operator=(const CurvePoint&) = delete;
    CurvePoint(CurvePoint&&) noexcept = default;
    CurvePoint& operator=(CurvePoint&&) noexcept = default;
    ~CurvePoint() = default;

    // Parameter s of the formula after sampling; arc-length fraction of the piece after combination.
    float dist = 0.0f;
    engine::Vector3 position;
    engine::Vector3 tangent;
    engine::Vector3 up;
    // cross(tangent, up), not normalised; recomputed explicitly by code that changes tangent or up.
    engine::Vector3 left;
    float leftWidth = 0.0f;
    float rightWidth = 0.0f;
    engine::Vector3 leftTangent;
    engine::Vector3 rightTangent;
    bool hasLeftBarriers = true;
    bool hasRightBarriers = true;
    float cumDist = 0.0f;
    // Racing-line turn rate, positive when the track turns left.
    float curvature = 0.0f;

    // The zone list, never null: the point's own list, or the very list of the point it was
    // interpolated from.
    std::vector<CollisionZone>& collisionZones() { return _zoneOwner ? _zoneOwner->_ownZones : _ownZones; }
    const std::vector<CollisionZone>& collisionZones() const { return _zoneOwner ? _zoneOwner->_ownZones : _ownZones; }
    // Makes this point use the zone list of `source` (itself possibly borrowing one) from now on.
    void ShareCollisionZonesOf(const CurvePointPtr& source);
    bool SharesCollisionZonesWith(const CurvePoint& other) const {
        return &collisionZones() == &other.collisionZones();
    }

    void SetCumulativeDistance(float value) { cumDist = value; }
    // Unit directions from this point's edges to the next point's edges (zero when they coincide).
    void SetSideTangents(const CurvePoint& nextCurvePoint);
    // Edge-blended direction of travel; the lateral position runs from 0 at the left edge to
    // leftWidth + rightWidth at the right edge. Not normalised.
    engine::Vector3 GetAdjustedTangent(float lateralPositionFromLeftEdge) const;
    // cross(left, GetAdjustedTangent(lat)), not normalised.
    engine::Vector3 GetAdjustedUpVector(float lateralPositionFromLeftEdge) const;

    // Single-line text form for log lines.
    std::string ToString() const;

private:
    std::vector<CollisionZone> _ownZones;
    // The point whose own list this one shares; kept alive by this handle.
    CurvePointPtr _zoneOwner;
};

// Hands out shared handles to points that were made together (one sampled segment, one resampling):
// the points live in one allocation that stays alive while any of its handles does.
CurvePointList ShareCurvePointBatch(std::vector<CurvePoint>&& points);

} // namespace curves
