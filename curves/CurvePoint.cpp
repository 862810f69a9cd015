#include <curves/CurvePoint.h>
#include <engine/math/Mathf.h>

#include <fmt/core.h>

namespace curves {

using engine::Vector3;

void CurvePoint::ShareCollisionZonesOf(const CurvePointPtr& source) {
    if (source == nullptr) {
        _zoneOwner = nullptr;
        return;
    }
    // Borrow from the list's real owner so that chains of interpolations never grow.
    CurvePointPtr owner = source->_zoneOwner ? source->_zoneOwner : source;
    _zoneOwner = owner.get() == this ? nullptr : std::move(owner);
}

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
    return leftTangent + (rightTangent - leftTangent) * fraction;
}

Vector3 CurvePoint::GetAdjustedUpVector(float lateralPositionFromLeftEdge) const {
    return Vector3::Cross(left, GetAdjustedTangent(lateralPositionFromLeftEdge));
}

std::string CurvePoint::ToString() const {
    return fmt::format("CurvePoint(dist {}, position ({}, {}, {}), tangent ({}, {}, {}), up ({}, {}, {}), "
                       "leftWidth {}, rightWidth {}, cumDist {})",
                       dist, position.x, position.y, position.z, tangent.x, tangent.y, tangent.z, up.x, up.y, up.z,
                       leftWidth, rightWidth, cumDist);
}

CurvePointList ShareCurvePointBatch(std::vector<CurvePoint>&& points) {
    // Moving the vector keeps its elements where they are, so the handles below stay valid.
    auto batch = std::make_shared<std::vector<CurvePoint>>(std::move(points));
    CurvePointList handles;
    handles.reserve(batch->size());
    for (CurvePoint& point : *batch) {
        handles.emplace_back(batch, &point);
    }
    return handles;
}

} // namespace curves
