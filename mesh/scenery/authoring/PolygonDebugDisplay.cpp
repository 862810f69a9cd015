/*
 * Draws a polygon's points as a chain of debug lines in the z = 0 plane, joining neighbours in
 * stored order; fewer than two points draw nothing.
 */
#include <engine/render/DebugLines.h>
#include <mesh/scenery/PolygonDebugDisplay.h>

namespace mesh {

void PolygonDebugDisplay::GenerateDebugDisplay(const engine::geometry::Polygon& poly, engine::Color color,
                                               float seconds) {
    const std::vector<engine::Vector2>& points = poly.points();
    for (std::size_t i = 1; i < points.size(); ++i) {
        engine::DebugLines::DrawLine({points[i - 1].x, points[i - 1].y, 0.0f}, {points[i].x, points[i].y, 0.0f}, color,
                                     seconds);
    }
}

} // namespace mesh
