/*
 * Triangulates a rectangle scattered with jittered points and shows it as a mesh of separate
 * facets with random heights. The polygon is filled first, since the triangulation and the heights
 * both go by its final point list; the mesh is then built from all three and put on the object.
 */
#include <engine/math/Random.h>
#include <mesh/scenery/DelaunayDemo.h>
#include <mesh/scenery/authoring/SceneryDisplay.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace mesh {

SceneryBuild DelaunayDemo::Generate() {
    using engine::Vector2;
    polygon = engine::geometry::Polygon();
    const Vector2 outline[] = {{-distance, -verticalDistance},
                               {distance, -verticalDistance},
                               {distance, verticalDistance},
                               {-distance, verticalDistance}};
    polygon.AddOutline(outline);
    // One point per grid cell, jittered round the cell's centre; the logo's area stays empty (but for
    // its holes), so it shows as a few large triangles.
    const int columns = static_cast<int>(std::ceil(2.0f * distance / boxDistance));
    // Rounding up covers the whole height: with verticalDistance 5 and boxDistance 3, 10 / 3 gives
    // 4 rows, the last one reaching past the edge.
    const int rows = static_cast<int>(std::ceil(2.0f * verticalDistance / boxDistance));
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const Vector2 corner{-distance + boxDistance * static_cast<float>(column),
                                 -verticalDistance + boxDistance * static_cast<float>(row)};
            // Both draws are made before the logo test, so a rejected point uses up as many random
            // numbers as a kept one.
            const float angle = engine::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
            const float length = engine::Random::Range(0.0f, circleDistance);
            const Vector2 point = corner + Vector2{0.5f * boxDistance, 0.5f * boxDistance} +
                                  Vector2{std::cos(angle), std::sin(angle)} * length;
            const bool inHole = std::any_of(holes.begin(), holes.end(),
                                            [&](const UPolygon& hole) { return hole.PointInPolygon(point); });
            if (!logoOutline.PointInPolygon(point) || inHole) {
                polygon.AddPoint(point);
            }
        }
    }

    SceneryBuild build;
    build.polygon = polygon;
    build.triangulation = engine::geometry::Triangulate(polygon);
    std::vector<float> heights;
    // One height per input point, in the same order; points the triangulation adds get height 0 in
    // SeparateFacets.
    heights.reserve(polygon.points().size());
    for (std::size_t i = 0; i < polygon.points().size(); ++i) {
        heights.push_back(engine::Random::Range(-0.5f, 0.5f));
    }
    mesh = SeparateFacets(polygon, build.triangulation, heights);
    build.mesh = mesh;
    SceneryDisplay::Show(gameObject(), build.mesh);
    return build;
}

} // namespace mesh
