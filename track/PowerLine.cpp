/*
 * Turns two end points into a hanging cubic curve and sweeps a five-vertex ring along it to make a
 * tube mesh. Init places the object first, because SetFinalPosition takes the curve's start and
 * its first handle from the object's transform. The four control points are the only lasting state
 * of the shape: they are registered as saved fields, and BuildTube derives the whole mesh from
 * them, so Awake can draw the cable again.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/math/Mathf.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <track/CableCurve.h>
#include <track/ObjectPlacement.h>
#include <track/PowerLine.h>
#include <track/PowerLine2.h>

#include <cmath>
#include <memory>
#include <vector>

namespace track {

using engine::Vector3;

namespace {

// How far back the tangent looks along the curve.
constexpr float kTangentStep = 0.01f;
// Handle lengths of the hanging curve.
constexpr float kHandle = 100.0f;

} // namespace

void PowerLine::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<PowerLine>("PowerLine")
        .Field("_p0", &PowerLine::_p0)
        .Field("_p1", &PowerLine::_p1)
        .Field("_p2", &PowerLine::_p2)
        .Field("_p3", &PowerLine::_p3);
}

void PowerLine::Init(TrackBuilder* trackBuilder, float dist, float lateralPosition) {
    auto* placement = GetComponent<ObjectPlacement>();
    if (placement == nullptr) {
        placement = gameObject().AddComponent<ObjectPlacement>();
    }
    placement->Init(trackBuilder, false, dist, lateralPosition, 0.0f, ObjectPlacement::TrackSurface::BottomSurface);
}

void PowerLine::SetFinalPosition(const Vector3& lineEndPoint) {
    const engine::Transform& own = transform();
    const Vector3 p0 = own.Position();
    _p0 = own.InverseTransformPoint(p0);
    _p1 = own.InverseTransformPoint(p0 + own.Up() * kHandle);
    _p2 = own.InverseTransformPoint(lineEndPoint + Vector3::Up() * kHandle);
    _p3 = own.InverseTransformPoint(lineEndPoint);
    BuildTube();
}

Vector3 PowerLine::GetPosition(float t) const {
    return CubicBezier(_p0, _p1, _p2, _p3, t);
}

// A backward difference: the direction from the point 0.01 earlier in t to the point at t. At t =
// 0 the earlier sample lies at -0.01, before the cable's start, so the first ring gets a direction
// too.
Vector3 PowerLine::GetTangent(float t) const {
    return (GetPosition(t) - GetPosition(t - kTangentStep)).Normalized();
}

Vector3 PowerLine::GetUp(float t) const {
    return Vector3::Cross(GetTangent(t), GetTangent(t - kTangentStep)).Normalized();
}

void PowerLine::Awake() {
    // Four equal control points, as when no end point was ever set, describe no curve, so there is
    // nothing to draw.
    if (!(_p0 == _p1 && _p1 == _p2 && _p2 == _p3)) {
        BuildTube();
    }
}

void PowerLine::BuildTube() {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // The rings start from the object's own up and right axes and are carried along the curve. The
    // last vertex of a ring repeats the first, so the four quads around close the tube.
    Vector3 normal = Vector3::Up();
    Vector3 binormal = Vector3::Right();
    for (int i = 0; i < kRings; ++i) {
        // Dividing by kRings - 1 puts ring 0 at t = 0 and ring 49 at t = 1, so the tube reaches
        // both ends.
        const float t = static_cast<float>(i) / static_cast<float>(kRings - 1);
        Vector3 direction = GetTangent(t);
        OrthoNormalize(direction, normal, binormal);
        const Vector3 centre = GetPosition(t);
        for (int j = 0; j < kVerticesPerRing; ++j) {
            const float angle = static_cast<float>(j) * 2.0f * engine::Mathf::PI / (kVerticesPerRing - 1);
            vertices.push_back(centre + normal * (kRadius * std::cos(angle)) + binormal * (kRadius * std::sin(angle)));
            if (i >= 1 && j >= 1) {
                // k is the vertex just added and k - 5 the same corner on the ring before, so the
                // offsets hold only for five vertices per ring. At i = 1, j = 1, k is 6 and the
                // quad is made of 0, 1, 6 and 6, 5, 0.
                const int k = kVerticesPerRing * i + j;
                triangles.insert(triangles.end(), {k - 6, k - 5, k, k, k - 1, k - 6});
            }
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    auto* filter = GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        filter = gameObject().AddComponent<engine::MeshFilter>();
    }
    filter->mesh = std::move(mesh);
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = gameObject().AddComponent<engine::MeshRenderer>();
    }
    if (renderer->sharedMaterial() == nullptr) {
        renderer->SetSharedMaterial(engine::Resources::LoadAsset<engine::Material>(PowerLine2::kMaterialPath));
    }
}

} // namespace track
