#pragma once

#include <curves/CurvePoint.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector3.h>

#include <utility>

namespace track {

// Lookups that put furniture on a track piece: points at dist fractions (0 at the start of the piece,
// 1 at its end) and poses on the faces of the track's cross-section.
class ObjectPlacementUtils {
public:
    // The face of the track body an object stands on.
    enum class TrackSurface { TopSurface = 0, BottomSurface = 1, LeftSurface = 2, RightSurface = 3 };

    struct PositionInfo {
        engine::Vector3 Position;
        engine::Quaternion Rotation;
    };

    // The point interpolated at a dist fraction; null beyond the last point.
    static curves::CurvePointPtr GetCurvePointAtDistance(const curves::CurvePointList& curve, float distance);
    // The points spanning [startDistance, endDistance]: the interpolated ends and the points between
    // them after the first pair.
    static curves::CurvePointList GetCurvePointsBetween(const curves::CurvePointList& curve, float startDistance,
                                                        float endDistance);
    // A pose on a face of the cross-section at `targetCurvePoint`: lateral position 0 to 1 across the
    // face (on the top face from the right edge to the left), `heightAboveTrack` along its normal.
    static PositionInfo GetPositionFromCurvePoint(const curves::CurvePoint& targetCurvePoint, float lateralPosition,
                                                  float heightAboveTrack, TrackSurface trackSurface);
    // The pose at a dist fraction with the interpolated point; the point is null (and the pose the
    // identity at the origin) beyond the end of the piece.
    static std::pair<PositionInfo, curves::CurvePointPtr> GetPositionFromCurve(const curves::CurvePointList& curve,
                                                                               float distance, float lateralPosition,
                                                                               float heightAboveTrack,
                                                                               TrackSurface trackSurface);
    // The points of a pad from `start` to `end` centred `lateralPosition` right of the centre line and
    // `width` wide, cut at the track edges. New points with empty zone lists.
    static curves::CurvePointList GetPositionsBetweenPoints(const curves::CurvePointList& curve, float start, float end,
                                                            float lateralPosition, float width);
};

} // namespace track
