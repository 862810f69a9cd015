#include <engine/core/GameObject.h>
#include <engine/math/Vector3.h>
#include <engine/render/Material.h>
#include <engine/render/Mesh.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameData.h>
#include <ship/ShipModels.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace ship {

using engine::Color;
using engine::Vector3;

namespace {

// One block of a hull: a box stretched along z from z0 to z1 whose half-width, half-height and centre
// height change linearly from the back end to the front end, so noses taper and wings sweep.
struct Part {
    float z0, z1;
    float w0, w1;
    float h0, h1;
    float y0, y1;
    float x = 0.0f;
    // Also built mirrored on the other side.
    bool mirror = false;
    // 0 hull, 1 trim, 2 canopy, 3 engine glow.
    int paint = 0;
    // Shifts the front end sideways (outwards for mirrored parts): swept wings and fins.
    float sweep = 0.0f;
};

struct Livery {
    Color hull;
    Color trim;
    Color canopy;
    Color glow;
};

// Liveries per hull: 01 its signature colours, 02 a lighter variant, 03 dark with neon trim, so
// every livery reads against the dark track and its cyan and magenta barriers.
Livery LiveryFor(int hull, int livery) {
    static const std::array<Color, ShipModels::kHullCount> signature{
        Color{0.95f, 0.45f, 0.10f, 1.0f}, Color{0.75f, 0.85f, 1.00f, 1.0f}, Color{0.35f, 0.55f, 0.25f, 1.0f},
        Color{1.00f, 0.80f, 0.10f, 1.0f}, Color{0.85f, 0.15f, 0.20f, 1.0f}, Color{0.20f, 0.75f, 0.35f, 1.0f},
        Color{0.30f, 0.35f, 0.95f, 1.0f}, Color{0.55f, 0.55f, 0.60f, 1.0f}, Color{0.95f, 0.95f, 0.95f, 1.0f},
        Color{0.45f, 0.15f, 0.65f, 1.0f}};
    const Color base = signature[static_cast<std::size_t>(hull % ShipModels::kHullCount)];
    const Color white{0.92f, 0.92f, 0.95f, 1.0f};
    const Color dark{0.08f, 0.08f, 0.11f, 1.0f};
    const Color canopy{0.10f, 0.18f, 0.28f, 1.0f};
    switch (livery) {
    case 2:
        return {Color::Lerp(base, white, 0.55f), base, canopy, Color{1.0f, 0.35f, 0.9f, 1.0f}};
    case 3:
        return {dark, base, Color{0.2f, 0.9f, 1.0f, 1.0f}, base};
    default:
        return {base, Color::Lerp(base, dark, 0.6f), canopy, Color{0.3f, 0.95f, 1.0f, 1.0f}};
    }
}

// Hull outlines. Units: the ship's collider is 1.2 wide and 2.4 long; models may reach a little past it.
std::vector<Part> HullParts(int hull) {
    switch (hull % ShipModels::kHullCount) {
    case 0: // Kestrel: a classic dart with swept wings.
        return {{-1.2f, 1.4f, 0.35f, 0.08f, 0.16f, 0.06f, 0.0f, -0.05f},
                {-1.0f, -0.1f, 0.35f, 0.12f, 0.05f, 0.03f, -0.02f, 0.0f, 0.6f, true, 1, 0.35f},
                {-0.4f, 0.5f, 0.16f, 0.08f, 0.08f, 0.04f, 0.16f, 0.1f, 0.0f, false, 2},
                {-1.3f, -1.15f, 0.12f, 0.12f, 0.08f, 0.08f, 0.0f, 0.0f, 0.2f, true, 3}};
    case 1: // Wisp: a needle with a long tail fin and tiny canards.
        return {{-1.3f, 1.6f, 0.22f, 0.04f, 0.14f, 0.04f, 0.0f, -0.04f},
                {-1.25f, -0.6f, 0.03f, 0.02f, 0.05f, 0.3f, 0.18f, 0.35f, 0.0f, false, 1},
                {0.6f, 0.9f, 0.25f, 0.08f, 0.02f, 0.02f, 0.0f, 0.0f, 0.25f, true, 1, 0.1f},
                {-0.2f, 0.7f, 0.1f, 0.06f, 0.07f, 0.03f, 0.13f, 0.08f, 0.0f, false, 2},
                {-1.4f, -1.25f, 0.1f, 0.1f, 0.07f, 0.07f, 0.0f, 0.0f, 0.0f, false, 3}};
    case 2: // Bulwark: a heavy slab with side pods.
        return {{-1.1f, 1.1f, 0.42f, 0.34f, 0.2f, 0.14f, 0.0f, -0.03f},
                {-1.2f, 0.8f, 0.16f, 0.14f, 0.16f, 0.12f, -0.04f, -0.04f, 0.58f, true, 1},
                {-0.3f, 0.4f, 0.22f, 0.18f, 0.07f, 0.05f, 0.22f, 0.2f, 0.0f, false, 2},
                {-1.3f, -1.15f, 0.1f, 0.1f, 0.1f, 0.1f, -0.04f, -0.04f, 0.58f, true, 3}};
    case 3: // Sprocket: a short stubby body with a ring of four fins.
        return {{-0.9f, 1.0f, 0.32f, 0.2f, 0.2f, 0.1f, 0.0f, 0.0f},
                {-0.9f, -0.3f, 0.25f, 0.1f, 0.03f, 0.03f, 0.0f, 0.0f, 0.45f, true, 1},
                {-0.9f, -0.3f, 0.03f, 0.03f, 0.22f, 0.08f, 0.3f, 0.25f, 0.0f, false, 1},
                {-0.9f, -0.3f, 0.03f, 0.03f, 0.18f, 0.06f, -0.28f, -0.22f, 0.0f, false, 1},
                {-0.2f, 0.6f, 0.16f, 0.1f, 0.08f, 0.05f, 0.2f, 0.14f, 0.0f, false, 2},
                {-1.0f, -0.9f, 0.16f, 0.16f, 0.14f, 0.14f, 0.0f, 0.0f, 0.0f, false, 3}};
    case 4: // Harrier: forward-swept wings and a high canopy.
        return {{-1.2f, 1.3f, 0.3f, 0.1f, 0.15f, 0.06f, 0.0f, -0.03f},
                {-0.6f, 0.3f, 0.3f, 0.1f, 0.03f, 0.02f, 0.0f, 0.0f, 0.55f, true, 1, -0.3f},
                {-0.1f, 0.9f, 0.13f, 0.06f, 0.1f, 0.04f, 0.2f, 0.12f, 0.0f, false, 2},
                {-1.3f, -1.2f, 0.14f, 0.14f, 0.09f, 0.09f, 0.0f, 0.0f, 0.0f, false, 3}};
    case 5: // Mantis: a narrow body hung between two long forward blades.
        return {{-1.0f, 1.0f, 0.2f, 0.1f, 0.13f, 0.07f, 0.05f, 0.0f},
                {-1.1f, 1.5f, 0.06f, 0.03f, 0.07f, 0.03f, -0.02f, -0.05f, 0.5f, true, 1},
                {-0.5f, -0.2f, 0.45f, 0.45f, 0.02f, 0.02f, 0.0f, 0.0f, 0.0f, false, 1},
                {-0.2f, 0.6f, 0.12f, 0.06f, 0.07f, 0.04f, 0.18f, 0.12f, 0.0f, false, 2},
                {-1.2f, -1.1f, 0.06f, 0.06f, 0.06f, 0.06f, -0.02f, -0.02f, 0.5f, true, 3}};
    case 6: // Tempest: a wide delta.
        return {{-1.2f, 1.3f, 0.7f, 0.05f, 0.1f, 0.04f, 0.0f, -0.03f},
                {-1.2f, 0.2f, 0.18f, 0.12f, 0.16f, 0.08f, 0.05f, 0.02f},
                {-0.6f, 0.4f, 0.12f, 0.06f, 0.08f, 0.04f, 0.22f, 0.14f, 0.0f, false, 2},
                {-1.1f, -0.5f, 0.02f, 0.02f, 0.06f, 0.2f, 0.15f, 0.3f, 0.55f, true, 1},
                {-1.3f, -1.2f, 0.12f, 0.12f, 0.07f, 0.07f, 0.0f, 0.0f, 0.3f, true, 3}};
    case 7: // Anvil: a flat wedge with twin armoured engines.
        return {{-1.1f, 1.2f, 0.4f, 0.4f, 0.18f, 0.03f, 0.0f, -0.1f},
                {-1.2f, 0.2f, 0.17f, 0.15f, 0.15f, 0.12f, 0.02f, 0.0f, 0.45f, true, 1},
                {-0.5f, 0.2f, 0.2f, 0.16f, 0.06f, 0.03f, 0.2f, 0.15f, 0.0f, false, 2},
                {-1.3f, -1.2f, 0.11f, 0.11f, 0.1f, 0.1f, 0.02f, 0.02f, 0.45f, true, 3}};
    case 8: // Nova: a catamaran of two slim hulls joined by a wing.
        return {{-1.2f, 1.3f, 0.13f, 0.05f, 0.12f, 0.05f, 0.0f, -0.03f, 0.42f, true, 0},
                {-0.6f, 0.4f, 0.3f, 0.3f, 0.03f, 0.02f, 0.02f, 0.02f, 0.0f, false, 1},
                {-0.3f, 0.7f, 0.12f, 0.06f, 0.1f, 0.05f, 0.1f, 0.06f, 0.0f, false, 2},
                {-1.3f, -1.2f, 0.08f, 0.08f, 0.08f, 0.08f, 0.0f, 0.0f, 0.42f, true, 3}};
    default: // Eclipse: a long arrow with split tail booms.
        return {{-0.8f, 1.7f, 0.3f, 0.03f, 0.13f, 0.04f, 0.0f, -0.04f},
                {-1.4f, -0.2f, 0.07f, 0.1f, 0.08f, 0.06f, 0.02f, 0.0f, 0.35f, true, 1, -0.15f},
                {-0.6f, 0.0f, 0.5f, 0.3f, 0.025f, 0.02f, 0.0f, 0.0f, 0.0f, false, 1},
                {0.0f, 0.9f, 0.11f, 0.05f, 0.08f, 0.03f, 0.14f, 0.1f, 0.0f, false, 2},
                {-1.5f, -1.4f, 0.07f, 0.07f, 0.06f, 0.06f, 0.02f, 0.02f, 0.35f, true, 3}};
    }
}

// Appends one flat-shaded block; `side` is +1 or −1 (the mirror).
void AddPart(const Part& part, float side, const Color& color, std::vector<Vector3>& vertices,
             std::vector<Color>& colors, std::vector<int>& triangles) {
    const float xBack = side * part.x;
    const float xFront = side * (part.x + part.sweep);
    // Corners: back (z0) then front (z1); each bottom-left, bottom-right, top-right, top-left.
    const std::array<Vector3, 8> c{
        Vector3{xBack - part.w0, part.y0 - part.h0, part.z0},  Vector3{xBack + part.w0, part.y0 - part.h0, part.z0},
        Vector3{xBack + part.w0, part.y0 + part.h0, part.z0},  Vector3{xBack - part.w0, part.y0 + part.h0, part.z0},
        Vector3{xFront - part.w1, part.y1 - part.h1, part.z1}, Vector3{xFront + part.w1, part.y1 - part.h1, part.z1},
        Vector3{xFront + part.w1, part.y1 + part.h1, part.z1}, Vector3{xFront - part.w1, part.y1 + part.h1, part.z1}};
    // Faces wound so that their normals point outwards (left-handed frame, clockwise seen from outside).
    const std::array<std::array<int, 4>, 6> faces{{{0, 3, 2, 1}, // back
                                                   {4, 5, 6, 7}, // front
                                                   {3, 7, 6, 2}, // top
                                                   {0, 1, 5, 4}, // bottom
                                                   {0, 4, 7, 3}, // left
                                                   {1, 2, 6, 5}}};
    for (const auto& face : faces) {
        const int base = static_cast<int>(vertices.size());
        for (int corner : face) {
            vertices.push_back(c[static_cast<std::size_t>(corner)]);
            colors.push_back(color);
        }
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

std::shared_ptr<engine::Mesh> BuildMesh(const std::vector<Part>& parts, const Livery& livery, bool glow) {
    std::vector<Vector3> vertices;
    std::vector<Color> colors;
    std::vector<int> triangles;
    for (const Part& part : parts) {
        if ((part.paint == 3) != glow) {
            continue;
        }
        const Color color = part.paint == 1
                                ? livery.trim
                                : (part.paint == 2 ? livery.canopy : (part.paint == 3 ? livery.glow : livery.hull));
        AddPart(part, 1.0f, color, vertices, colors, triangles);
        if (part.mirror) {
            // The copy is moved, not reflected, so its faces keep their outward winding.
            AddPart(part, -1.0f, color, vertices, colors, triangles);
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

} // namespace

engine::GameObject* ShipModels::BuildModel(int hull, int livery, const std::string& name) {
    engine::GameObject* root = engine::GameObject::CreateTemplate(name);
    const std::vector<Part> parts = HullParts(hull);
    const Livery colors = LiveryFor(hull, livery);

    // The hull sits on the model's own object and the engine glow below it: whoever shows the model
    // without its extras (the hangar's turntable drops every child) still shows the whole hull.
    root->AddComponent<engine::MeshFilter>()->mesh = BuildMesh(parts, colors, false);
    root->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>(name + "_hull", engine::Material::Shading::Lit));

    engine::GameObject* glow = engine::GameObject::Create("EngineGlow", &root->transform());
    glow->AddComponent<engine::MeshFilter>()->mesh = BuildMesh(parts, colors, true);
    glow->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>(
        name + "_glow", engine::Material::Shading::Unlit, engine::Material::BlendMode::Additive));
    return root;
}

engine::Color ShipModels::AccentColor(int hull, int livery) {
    const Livery colors = LiveryFor(hull, livery);
    // Dark liveries wear their colour on the trim.
    const Color own = colors.hull.r + colors.hull.g + colors.hull.b < 0.6f ? colors.trim : colors.hull;
    const float saturation = std::max({own.r, own.g, own.b}) - std::min({own.r, own.g, own.b});
    return saturation < 0.25f ? colors.glow : own;
}

void ShipModels::RegisterModels() {
    const std::vector<game::CarData>& cars = game::GameData::Current().cars;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        for (int livery = 1; livery <= kLiveryCount; ++livery) {
            const std::string path = game::CupDefinitionUtils::GetCarResourceID(cars[i], livery);
            const int hull = HullOf(i);
            engine::Resources::RegisterTemplate(path, [hull, livery, path] { return BuildModel(hull, livery, path); });
        }
    }
    // The free-flight controller's own names for the same hulls: "Ship01Color01" …
    for (int hull = 0; hull < kHullCount; ++hull) {
        for (int livery = 1; livery <= kLiveryCount; ++livery) {
            const std::string path = fmt::format("Ship{0:02}Color{1:02}", hull + 1, livery);
            engine::Resources::RegisterTemplate(path, [hull, livery, path] { return BuildModel(hull, livery, path); });
        }
    }
}

} // namespace ship
