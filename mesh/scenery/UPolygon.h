#pragma once

#include <engine/math/Vector2.h>

#include <vector>

namespace mesh {

// A closed outline, point by point (the last point joins the first), as designers author them in
// object trees: {"points": [[x, y], ...]}.
struct UPolygon {
    std::vector<engine::Vector2> points;

    // Even-odd crossing test: inside when a ray from `point` crosses the outline an odd number of
    // times. Fewer than three points enclose nothing.
    bool PointInPolygon(engine::Vector2 point) const;
    // Lets object trees read and write UPolygon fields and lists of them. Safe to call more than once.
    static void RegisterField();

    bool operator==(const UPolygon&) const = default;
};

} // namespace mesh
