/*
 * Builds four small meshes from code, three by way of the triangulator and one from hand-written
 * index lists. The three fill a polygon with outlines and, in two cases, loose points, triangulate
 * it, and turn the result into a mesh. Two of them keep one vertex per input point, so the
 * triangulator's indices serve as vertex indices; the third lets the triangulator add points and
 * therefore uses separate facets. Each method shows its mesh on its own object and returns the
 * same mesh in the build, with the polygon and triangulation where there are any.
 */
#include <engine/math/Random.h>
#include <mesh/scenery/SceneryTestComponents.h>
#include <mesh/scenery/authoring/SceneryDisplay.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace mesh {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::geometry::Polygon;
constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

// Vertices and polygon points are added in the same order, the rim first, then the hole, then the
// free points. The triangles' input indices pick vertices by that order, so a point added to one
// list alone would shift the rest.
SceneryBuild TrianglesOnly::GenerateMesh() {
    std::vector<Vector3> vertices;
    SceneryBuild build;
    build.polygon.emplace();
    Polygon& polygon = *build.polygon;
    // A point at polar radius r and angle theta; the disc rises and falls in waves round its centre.
    auto point = [&](float r, float theta) {
        // The height is 3 · sin θ · sin(2πr / radius). At a quarter of the radius and θ = π/2 it
        // is 3, and at the rim sin 2π brings it back to 0, so the outer edge is level.
        vertices.push_back(
            {r * std::sin(theta), 3.0f * std::sin(theta) * std::sin(2.0f * kPi * r / radius), r * std::cos(theta)});
        return Vector2{r * std::sin(theta), r * std::cos(theta)};
    };
    std::vector<Vector2> rim;
    for (int i = 0; i < kRimPoints; ++i) {
        // Steps of π/50 are 3.6°, so 100 points make one full turn.
        rim.push_back(point(radius, static_cast<float>(i) * kPi / 50.0f));
    }
    polygon.AddOutline(rim);
    std::vector<Vector2> hole;
    for (int i = 0; i < kHolePoints; ++i) {
        // Steps of π/15 are 12°, so 30 points make one full turn.
        hole.push_back(point(kHoleRadius, static_cast<float>(i) * kPi / 15.0f));
    }
    polygon.AddOutline(hole, true);
    for (int i = 0; i < kFreePoints; ++i) {
        // √U spreads the points evenly over the disc's area.
        const float u = engine::Random::Value();
        // Drawn in its own statement after u, which fixes the order of the two random draws;
        // inside one call's arguments the order would be up to the compiler.
        const float theta = engine::Random::Range(0.0f, 2.0f * kPi);
        polygon.AddPoint(point(std::sqrt(u) * radius, theta));
    }
    build.triangulation = engine::geometry::Triangulate(polygon);

    build.mesh = std::make_shared<engine::Mesh>();
    build.mesh->SetVertices(std::move(vertices));
    build.mesh->SetTriangles(ReversedIndices(build.triangulation.triangles));
    SceneryDisplay::Show(gameObject(), build.mesh);
    return build;
}

SceneryBuild TrianglesOnlySquare::GenerateMesh() {
    SceneryBuild build;
    build.polygon.emplace();
    Polygon& polygon = *build.polygon;
    const Vector2 square[] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    polygon.AddOutline(square);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            // Odd rows move half a step to the right, which gives a staggered grid. In row j = 1
            // the points run from x = 0.05 to 1.05, so the last one lies outside the square.
            polygon.AddPoint(
                {0.1f * static_cast<float>(i) + 0.05f * static_cast<float>(j % 2), 0.1f * static_cast<float>(j)});
        }
    }
    build.triangulation = engine::geometry::Triangulate(polygon);

    // The square lies in the x-z plane; every input point gets its vertex so that the whole
    // triangulation shows (points outside the square are used by no triangle).
    std::vector<Vector3> vertices;
    for (const Vector2& p : polygon.points()) {
        vertices.push_back({p.x, 0.0f, p.y});
    }
    build.mesh = std::make_shared<engine::Mesh>();
    build.mesh->SetVertices(std::move(vertices));
    build.mesh->SetTriangles(ReversedIndices(build.triangulation.triangles));
    build.mesh->RecalculateNormals();
    SceneryDisplay::Show(gameObject(), build.mesh);
    return build;
}

SceneryBuild TrackSection::CreateMesh() {
    std::vector<Vector3> vertices;
    // Four pairs of top and bottom vertices, one unit apart along x: pair i has its top at index
    // 2i and its bottom at 2i + 1.
    for (int i = 0; i <= 3; ++i) {
        const Vector3 top = Vector3{1.0f, 0.0f, 0.0f} * static_cast<float>(i);
        vertices.push_back(top);
        vertices.push_back(top + Vector3{0.0f, -1.0f, 0.0f});
    }
    SceneryBuild build;
    build.mesh = std::make_shared<engine::Mesh>();
    build.mesh->SetVertices(std::move(vertices));
    build.mesh->SetSubMeshCount(2);
    // The middle quad, between pairs 1 and 2, has submesh 1 to itself and so can take another
    // material than its neighbours. The outer two quads go into submesh 0 with the same winding.
    build.mesh->SetTriangles({2, 4, 3, 4, 5, 3}, 1);
    build.mesh->SetTriangles({0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}, 0);
    build.mesh->RecalculateNormals();
    SceneryDisplay::Show(gameObject(), build.mesh);
    return build;
}

SceneryBuild LinesToPlane::GeneratePlane() {
    SceneryBuild build;
    build.polygon.emplace();
    // A 3 × 3 square; the point (1.5, 0) lies on its lower edge and splits that edge in two.
    const Vector2 outline[] = {{0.0f, 0.0f}, {1.5f, 0.0f}, {3.0f, 0.0f}, {3.0f, 3.0f}, {0.0f, 3.0f}};
    build.polygon->AddOutline(outline);
    engine::geometry::TriangulationOptions options;
    options.conformingDelaunay = true;
    options.maximumArea = kMaximumArea;
    build.triangulation = engine::geometry::Triangulate(*build.polygon, options);
    // The area limit and the Delaunay option may make the triangulator add points that have no
    // input index, so vertices cannot simply be taken from the polygon. The empty height list
    // leaves the plane at height 0.
    build.mesh = SeparateFacets(*build.polygon, build.triangulation, {});
    SceneryDisplay::Show(gameObject(), build.mesh);
    return build;
}

} // namespace mesh
