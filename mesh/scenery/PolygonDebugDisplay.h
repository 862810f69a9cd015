#pragma once

#include <engine/core/Component.h>
#include <engine/geometry/Triangulator.h>
#include <engine/math/Color.h>

namespace mesh {

// Shows a polygon a generator is about to triangulate as editor debug lines: one line between each
// pair of consecutive points of its point list, at (x, y, 0) in world space (the parameter plane laid on the x-y
// plane). The outline is not closed and free points are part of the sequence, so the lines show the order the points
// were added in. Built by the authoring tools (halvane_mesh_scenery_authoring).
class PolygonDebugDisplay : public engine::Component {
public:
    void GenerateDebugDisplay(const engine::geometry::Polygon& poly, engine::Color color = engine::Color::White(),
                              float seconds = 0.0f);
};

} // namespace mesh
