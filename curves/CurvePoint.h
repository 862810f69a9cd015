#pragma once

#include <engine/math/Vector3.h>

#include <cstddef>
#include <string>
#include <utility>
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

// The head of a block of points made together (one sampled segment, one resampling, one point): it
// counts the handles to its points and is freed with the last of them.
struct CurvePointBatchCount {
    std::size_t handles = 0;

    CurvePointBatchCount() = default;
    CurvePointBatchCount(const CurvePointBatchCount&) = delete;
    CurvePointBatchCount& operator=(const CurvePointBatchCount&) = delete;
    virtual ~CurvePointBatchCount() = default;
};

// Points are shared by identity between a segment, its track piece and the lookups, so they are only
// ever handled through these handles, which behave as shared pointers into their batch. The count
// is a plain integer: points belong to the game thread, and a sampled segment hands out a handle per
// point, for which atomic counts cost about 5% of the sampling time.
class CurvePointPtr {
public:
    constexpr CurvePointPtr() noexcept = default;
    constexpr CurvePointPtr(std::nullptr_t) noexcept {}
    CurvePointPtr(const CurvePointPtr& other) noexcept : _point(other._point), _batch(other._batch) {
        if (_batch != nullptr) {
            ++_batch->handles;
        }
    }
    CurvePointPtr(CurvePointPtr&& other) noexcept : _point(other._point), _batch(other._batch) {
        other._point = nullptr;
        other._batch = nullptr;
    }
    // Copies and moves alike: the old point is let go when `other` ends.
    CurvePointPtr& operator=(CurvePointPtr other) noexcept {
        swap(other);
        return *this;
    }
    ~CurvePointPtr() {
        if (_batch != nullptr && --_batch->handles == 0) {
            delete _batch;
        }
    }

    CurvePoint* get() const noexcept { return _point; }
    CurvePoint& operator*() const noexcept { return *_point; }
    CurvePoint* operator->() const noexcept { return _point; }
    explicit operator bool() const noexcept { return _point != nullptr; }
    void reset() noexcept { CurvePointPtr().swap(*this); }
    void swap(CurvePointPtr& other) noexcept {
        std::swap(_point, other._point);
        std::swap(_batch, other._batch);
    }
    // Handles to points of this handle's batch, this one included (0 for an empty handle).
    std::size_t BatchHandleCount() const noexcept { return _batch == nullptr ? 0 : _batch->handles; }

    friend bool operator==(const CurvePointPtr& a, const CurvePointPtr& b) noexcept { return a._point == b._point; }
    friend bool operator==(const CurvePointPtr& a, std::nullptr_t) noexcept { return a._point == nullptr; }

private:
    friend class CurvePointBatches;
    // Takes over one of the handles already counted in `batch`.
    CurvePointPtr(CurvePoint* point, CurvePointBatchCount* batch) noexcept : _point(point), _batch(batch) {}

    CurvePoint* _point = nullptr;
    CurvePointBatchCount* _batch = nullptr;
};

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
// A handle to a point of its own.
CurvePointPtr MakeCurvePoint(CurvePoint&& point);

} // namespace curves
