/*
 * Works out directions at any place across the track from a point's two edges, and creates the
 * reference-counted handles through which points are shared. SetSideTangents must have run before
 * the adjusted tangent and up vector are asked for, as both blend the edge directions it stores.
 * Handles come from a batch that holds many points under one count, or from a block with a single
 * point.
 */
#include <curves/CurvePoint.h>
#include <engine/math/Mathf.h>

#include <fmt/core.h>

#include <memory>

namespace curves {

using engine::Vector3;

void CurvePoint::ShareCollisionZonesOf(const CurvePointPtr& source) {
    if (source == nullptr) {
        _zoneOwner = nullptr;
        return;
    }
    // Borrow from the list's real owner so that chains of interpolations never grow.
    CurvePointPtr owner = source->_zoneOwner ? source->_zoneOwner : source;
    // A point that owned itself would keep its own count above zero and never be freed.
    _zoneOwner = owner.get() == this ? nullptr : std::move(owner);
}

// Takes each edge direction from this point's edge to the next one's, so position, left and widths
// must be final on both points.
void CurvePoint::SetSideTangents(const CurvePoint& next) {
    Vector3 leftEdge = position + left * leftWidth;
    Vector3 nextLeftEdge = next.position + next.left * next.leftWidth;
    leftTangent = (nextLeftEdge - leftEdge).Normalized();
    Vector3 rightEdge = position - left * rightWidth;
    Vector3 nextRightEdge = next.position - next.left * next.rightWidth;
    rightTangent = (nextRightEdge - rightEdge).Normalized();
}

Vector3 CurvePoint::GetAdjustedTangent(float lateralPositionFromLeftEdge) const {
    float totalWidth = leftWidth + rightWidth;
    // A zero-width surface has both edges in one place: 0 / 0 would make the direction NaN.
    float fraction = totalWidth == 0.0f ? (lateralPositionFromLeftEdge > 0.0f ? 1.0f : 0.0f)
                                        : engine::Mathf::Clamp01(lateralPositionFromLeftEdge / totalWidth);
    // The blend is not normalised: where the edges diverge its length is below 1.
    return leftTangent + (rightTangent - leftTangent) * fraction;
}

Vector3 CurvePoint::GetAdjustedUpVector(float lateralPositionFromLeftEdge) const {
    // left is tangent x up, so crossing it with the tangent leads back to up.
    return Vector3::Cross(left, GetAdjustedTangent(lateralPositionFromLeftEdge));
}

std::string CurvePoint::ToString() const {
    return fmt::format("CurvePoint(dist {}, position ({}, {}, {}), tangent ({}, {}, {}), up ({}, {}, {}), "
                       "leftWidth {}, rightWidth {}, cumDist {})",
                       dist, position.x, position.y, position.z, tangent.x, tangent.y, tangent.z, up.x, up.y, up.z,
                       leftWidth, rightWidth, cumDist);
}

// Makes the batches behind the handles; the only code that counts handles it has not copied.
class CurvePointBatches {
public:
    static CurvePointList Share(std::vector<CurvePoint>&& points) {
        CurvePointList handles;
        if (points.empty()) {
            return handles;
        }
        handles.reserve(points.size());
        auto batch = std::make_unique<Batch>();
        // Moving the vector keeps its elements where they are, so the handles below stay valid.
        batch->points = std::move(points);
        // Set to the full number before the handles exist, because building one from a raw pointer
        // takes over a count instead of adding to it.
        batch->handles = batch->points.size();
        for (CurvePoint& point : batch->points) {
            handles.push_back(CurvePointPtr(&point, batch.get()));
        }
        // Until here the unique_ptr would free the batch on an exception; from now on the handles
        // own it.
        batch.release();
        return handles;
    }

    static CurvePointPtr Make(CurvePoint&& point) {
        auto single = std::make_unique<Single>(std::move(point));
        single->handles = 1;
        // Taken before release(), since the order in which the arguments of one call are evaluated
        // is not fixed.
        CurvePoint* made = &single->point;
        return CurvePointPtr(made, single.release());
    }

private:
    struct Batch final : CurvePointBatchCount {
        std::vector<CurvePoint> points;
    };
    struct Single final : CurvePointBatchCount {
        explicit Single(CurvePoint&& made) : point(std::move(made)) {}
        CurvePoint point;
    };
};

CurvePointList ShareCurvePointBatch(std::vector<CurvePoint>&& points) {
    return CurvePointBatches::Share(std::move(points));
}

CurvePointPtr MakeCurvePoint(CurvePoint&& point) {
    return CurvePointBatches::Make(std::move(point));
}

} // namespace curves
