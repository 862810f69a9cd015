/*
 * Keeps outline corners and free points in one append-only list; an outline is a range of it, so
 * indices already returned stay valid.
 */
#include <engine/geometry/Triangulator.h>

namespace engine::geometry {

int Polygon::AddOutline(std::span<const Vector2> points, bool isHole) {
    int first = static_cast<int>(_points.size());
    _points.insert(_points.end(), points.begin(), points.end());
    _outlines.push_back({first, static_cast<int>(points.size()), isHole});
    return first;
}

int Polygon::AddPoint(Vector2 point) {
    _points.push_back(point);
    return static_cast<int>(_points.size()) - 1;
}

} // namespace engine::geometry
