#pragma once

#include <curves/CurvePoint.h>
#include <engine/math/Vector3.h>

#include <cstddef>
#include <optional>

namespace curves {

// Where a position falls along a piece: between point `index` and the next one, `fraction` of the way
// (0 at point `index`, 1 at the next), measured along the points' tangents.
struct PieceBracket {
    int index = 0;
    float fraction = 0.0f;
};

// The forward search every track follower (ship, car, shot) runs each step: from `startIndex` on, the
// first pair of neighbouring points with the position on or ahead of the first one's plane and behind
// the second one's. The point the search starts at never closes the pair, so a follower only ever moves
// on. `accept(point, i)` may turn down the pair closed at point i (a ship that has just landed far from
// it); the search then goes on as if no point ahead had been seen yet. Nothing when the position is
// past the last point (the follower leaves the piece).
template <typename Accept>
std::optional<PieceBracket> FindForwardBracket(const CurvePointList& points, int startIndex,
                                               const engine::Vector3& position, Accept&& accept) {
    const int count = static_cast<int>(points.size());
    float ahead = 0.0f;
    for (int i = startIndex; i < count; ++i) {
        const CurvePoint& point = *points[static_cast<std::size_t>(i)];
        const float along = engine::Vector3::Dot(position - point.position, point.tangent);
        if (along >= 0.0f) {
            ahead = along;
            continue;
        }
        if (i == startIndex) {
            continue;
        }
        if (!accept(point, i)) {
            ahead = 0.0f;
            continue;
        }
        return PieceBracket{i - 1, ahead / (ahead - along)};
    }
    return std::nullopt;
}

inline std::optional<PieceBracket> FindForwardBracket(const CurvePointList& points, int startIndex,
                                                      const engine::Vector3& position) {
    return FindForwardBracket(points, startIndex, position, [](const CurvePoint&, int) { return true; });
}

} // namespace curves
