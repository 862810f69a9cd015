/*
 * Hangs a cable along a cubic Bezier if nothing stands in its way, and draws it as a textured tube
 * in a glowing colour. Init works in world space while it tests the path, and stores the control
 * points in the object's frame only once every ray has missed; BuildTube and ShowColor then work
 * from the stored points, width and colour. Awake makes the same two calls from the saved fields,
 * so a loaded cable keeps its shape and colour without drawing random numbers.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Mathf.h>
#include <engine/math/Random.h>
#include <engine/physics/Physics.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <track/CableCurve.h>
#include <track/PowerLine2.h>

#include <memory>
#include <vector>

namespace track {

using engine::Vector2;
using engine::Vector3;

namespace {

// Rays are unlimited in principle; this is far beyond any track.
constexpr float kRayLength = 100000.0f;
// Texture coordinates run one unit along the cable every this many world units.
constexpr float kUvLength = 20.0f;

} // namespace

void PowerLine2::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<PowerLine2>("PowerLine2")
        .Field("finalPosition", &PowerLine2::finalPosition)
        .Field("_p0", &PowerLine2::_p0)
        .Field("_p1", &PowerLine2::_p1)
        .Field("_p2", &PowerLine2::_p2)
        .Field("_p3", &PowerLine2::_p3)
        .Field("_width", &PowerLine2::_width)
        .Field("_color", &PowerLine2::_color);
}

Vector3 PowerLine2::GetPosition(float t) const {
    return CubicBezier(_p0, _p1, _p2, _p3, t);
}

bool PowerLine2::Init(const engine::Transform& lineFinish) {
    const engine::Transform& own = transform();
    const Vector3 p0 = own.Position();
    const Vector3 p1 = p0 + own.Up() * (500.0f + 500.0f * engine::Random::Value());
    const Vector3 p2 = lineFinish.Position() + lineFinish.Up() * 1000.0f;
    const Vector3 p3 = lineFinish.Position();

    // Along the cable's path after its first ring, each ray looking on towards the next ring.
    for (int i = 1; i < kRings; ++i) {
        // With a step of 0.0125 the ray origins run from t = 0.0125 to 0.9875, and the last ray
        // looks towards t = 1.
        const float t = static_cast<float>(i) * kRingStep;
        const Vector3 centre = CubicBezier(p0, p1, p2, p3, t);
        const Vector3 ahead = CubicBezier(p0, p1, p2, p3, t + kRingStep) - centre;
        engine::RaycastHit hit;
        // The difference to the next point gives the ray its direction, not its reach: a collider
        // beyond the next ring, up to kRayLength away, also rejects the cable.
        if (engine::Physics::Raycast(centre, ahead, hit, kRayLength)) {
            // This destroys the object that owns this component, so the method must leave at once,
            // and the caller must not use the cable after false.
            engine::DestroyImmediate(&gameObject());
            return false;
        }
    }

    _p0 = own.InverseTransformPoint(p0);
    _p1 = own.InverseTransformPoint(p1);
    _p2 = own.InverseTransformPoint(p2);
    _p3 = own.InverseTransformPoint(p3);
    BuildTube();
    const engine::Color chosen = kColors[static_cast<std::size_t>(engine::Random::Range(0, 3))];
    // Cyan (0, 1, 1, 1) becomes (0, 3, 3, 3); alpha is scaled along with the rest.
    _color = engine::Color{chosen.r * kGlow, chosen.g * kGlow, chosen.b * kGlow, chosen.a * kGlow};
    ShowColor();
    return true;
}

void PowerLine2::Awake() {
    if (_p0 == _p1 && _p1 == _p2 && _p2 == _p3) {
        return;
    }
    BuildTube();
    ShowColor();
}

void PowerLine2::BuildTube() {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
    vertices.reserve(kRings * kVerticesPerRing);
    uvs.reserve(kRings * kVerticesPerRing);
    triangles.reserve((kRings - 1) * (kVerticesPerRing - 1) * 6);

    Vector3 normal = Vector3::Right();
    Vector3 binormal = Vector3::Back();
    Vector3 previousCentre;
    float along = 0.0f;
    const float radius = _width * 0.5f;
    for (int i = 0; i < kRings; ++i) {
        const float t = static_cast<float>(i) * kRingStep;
        const Vector3 centre = GetPosition(t);
        // Each ring faces the next one. The last ring therefore stands at 79 * 0.0125 = 0.9875 and
        // uses the curve's end for its direction.
        Vector3 direction = GetPosition(t + kRingStep) - centre;
        OrthoNormalize(direction, normal, binormal);
        if (i > 0) {
            // Summing real distances between centres keeps the texture from stretching where rings
            // lie further apart, as equal steps of t do not cover equal lengths. At 40 units
            // along, v is 2.
            along += Vector3::Distance(centre, previousCentre);
        }
        previousCentre = centre;
        for (int j = 0; j < kVerticesPerRing; ++j) {
            // The last vertex repeats the first, so that the texture's seam closes.
            const float angle = static_cast<float>(j) * 2.0f * engine::Mathf::PI / (kVerticesPerRing - 1);
            vertices.push_back(centre + normal * (radius * std::cos(angle)) + binormal * (radius * std::sin(angle)));
            uvs.push_back({static_cast<float>(j) / (kVerticesPerRing - 1), along / kUvLength});
            if (i >= 1 && j >= 1) {
                // Two triangles join each side of this ring to the ring before: at i = 1, j = 1
                // they are 12, 0, 1 and 13, 12, 1.
                const int ring = kVerticesPerRing * i;
                const int before = kVerticesPerRing * (i - 1);
                triangles.insert(triangles.end(), {ring + j - 1, before + j - 1, before + j});
                triangles.insert(triangles.end(), {ring + j, ring + j - 1, before + j});
            }
        }
    }

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(0, std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    auto* filter = GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        filter = gameObject().AddComponent<engine::MeshFilter>();
    }
    filter->mesh = std::move(mesh);
}

void PowerLine2::ShowColor() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = gameObject().AddComponent<engine::MeshRenderer>();
    }
    if (renderer->sharedMaterial() == nullptr) {
        renderer->SetSharedMaterial(engine::Resources::LoadAsset<engine::Material>(kMaterialPath));
    }
    renderer->material()->SetColor("_EmissionColor", _color);
}

} // namespace track
