#include <mesh/scenery/ProceduralArena.h>
#include <mesh/scenery/authoring/SceneryDisplay.h>

#include <cmath>
#include <numbers>

namespace mesh {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The cut's two sides, just below a full turn and just above 0, so that they never touch.
constexpr float kCutBelowFullTurn = 6.2830853f;
constexpr float kCutAboveZero = 0.0001f;
// The tube's radius for a curve value of 1.
constexpr float kTubeRadius = 10.0f;

} // namespace

void ProceduralArena::AddPoint(float r, float theta, bool outline) {
    const float a = kTubeRadius * animationCurve.Evaluate(r / radius);
    _vertices.push_back({std::sin(theta) * a, std::cos(theta) * a, r});
    _uvs.push_back({theta / (2.0f * kPi), r});
    (outline ? vertex_list_outer : vertex_list_interior).push_back({r * std::cos(theta), r * std::sin(theta)});
}

SceneryBuild ProceduralArena::GenerateMesh() {
    vertex_list_outer.clear();
    vertex_list_interior.clear();
    _vertices.clear();
    _uvs.clear();

    // Round the rim, then in along one side of the cut and out along the other.
    for (int i = 0; i < kRimPoints; ++i) {
        AddPoint(radius, static_cast<float>(i) * kPi / 50.0f, true);
    }
    for (int i = -kCutPoints / 2; i < kCutPoints / 2; ++i) {
        if (i < 0) {
            AddPoint(radius * static_cast<float>(-i) / 20.0f, kCutBelowFullTurn, true);
        } else {
            AddPoint(radius * static_cast<float>(i) / 20.0f, kCutAboveZero, true);
        }
    }
    // Rings of interior points, each turned half a step from the one below so that the triangles
    // between them stay even.
    for (int i = 0; i < kRings; ++i) {
        const float r = (static_cast<float>(i) + 0.001f) / 20.0f * radius;
        const float offset = std::fmod(0.5f * static_cast<float>(i), 2.0f);
        for (int j = 0; j < kRingPoints; ++j) {
            AddPoint(r, (offset + static_cast<float>(j)) * kPi / 50.0f, false);
        }
    }
    AddPoint(0.0f, 0.0f, false);

    SceneryBuild build;
    build.polygon.emplace();
    build.polygon->AddOutline(vertex_list_outer);
    for (const engine::Vector2& point : vertex_list_interior) {
        build.polygon->AddPoint(point);
    }
    build.triangulation = engine::geometry::Triangulate(*build.polygon);

    build.mesh = std::make_shared<engine::Mesh>();
    build.mesh->SetVertices(_vertices);
    build.mesh->SetTriangles(ReversedIndices(build.triangulation.triangles));
    build.mesh->SetUVs(0, _uvs);
    build.mesh->RecalculateNormals();
    SceneryDisplay::Show(gameObject(), build.mesh);
    return build;
}

} // namespace mesh
