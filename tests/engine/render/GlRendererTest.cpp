#include "support/OffscreenGl.h"

#include <engine/core/World.h>
#include <engine/render/Camera.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/RenderSettings.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace engine {
namespace {

using halvane::test_support::OffscreenGl;

constexpr int kWidth = 64;
constexpr int kHeight = 36;
// One step of an 8-bit channel, and a little for the driver's rounding.
constexpr float kTolerance = 2.5f / 255.0f;

void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, kTolerance);
    EXPECT_NEAR(actual.g, expected.g, kTolerance);
    EXPECT_NEAR(actual.b, expected.b, kTolerance);
}

Color Mix(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f);
}

// A square of half-size `half` in the x-y plane whose front and normals face −z; texture coordinates run
// 0 to 1 over it. A `smooth` square also holds a triangle far behind it whose corners bend their normals
// apart, out of every test camera's sight: the mesh then has no flat facets and is lit per pixel.
std::shared_ptr<Mesh> FacingSquare(float half, bool smooth = false) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> vertices{{-half, -half, 0.0f}, {half, -half, 0.0f}, {half, half, 0.0f}, {-half, half, 0.0f}};
    std::vector<Vector3> normals{{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    std::vector<Vector2> uvs{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<int> triangles{0, 2, 1, 0, 3, 2};
    if (smooth) {
        vertices.insert(vertices.end(), {{0, 0, -2000}, {1, 0, -2000}, {0, 1, -2000}});
        normals.insert(normals.end(), {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}});
        uvs.insert(uvs.end(), 3, Vector2{0, 0});
        triangles.insert(triangles.end(), {4, 5, 6});
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(0, std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// The square seen by a camera at the origin that looks along +z: `distance` ahead, `across` to the right.
GameObject* AddSquare(float distance, float across, float half, std::shared_ptr<Material> material,
                      bool smooth = false) {
    material->doubleSided = true;
    GameObject* object = GameObject::Create("square");
    object->transform().SetPosition({across, 0.0f, distance});
    object->AddComponent<MeshFilter>()->mesh = FacingSquare(half, smooth);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return object;
}

Camera* AddCamera(Camera::ClearFlags clear, Color background) {
    auto* camera = GameObject::Create("camera")->AddComponent<Camera>();
    camera->clearFlags = clear;
    camera->backgroundColor = background;
    return camera;
}

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = OffscreenGl::Renderer();
        if (renderer == nullptr) {
            GTEST_SKIP() << OffscreenGl::Unavailable();
        }
        Screen::SetSize(kWidth, kHeight);
        RenderSettings::Current() = RenderSettings{};
    }
    void TearDown() override { RenderSettings::Current() = RenderSettings{}; }

    Texture Draw() {
        renderer->Render(&target);
        return renderer->ReadPixels(target);
    }

    Renderer* renderer = nullptr;
    RenderTexture target{kWidth, kHeight};
};

// The sky is what the surfaces leave open: opaque surfaces hide it, and what blends over it blends over
// the sky's own colour.
TEST_F(GlRendererTest, TheSkyShowsOnlyWhereNoSurfaceIsAndUnderWhatBlends) {
    RenderSettings::Current().fog = false;
    World world;
    AddCamera(Camera::ClearFlags::Sky, Color::Black());
    Texture skyAlone = Draw();

    auto wall = std::make_shared<Material>("wall", Material::Shading::Unlit);
    wall->SetColor(Color(0.9f, 0.1f, 0.1f));
    AddSquare(10.0f, 0.0f, 2.0f, wall);
    auto glass = std::make_shared<Material>("glass", Material::Shading::Unlit, Material::BlendMode::Transparent);
    glass->SetColor(Color(0.1f, 0.9f, 0.1f, 0.5f));
    AddSquare(10.0f, 8.0f, 2.0f, glass);
    Texture picture = Draw();

    const int centreX = kWidth / 2;
    const int centreY = kHeight / 2;
    ExpectColor(picture.GetPixel(centreX, centreY), wall->color());
    // The glass square's middle: 8 to the right at 10 away, on a 60° tall view.
    const float perUnit = static_cast<float>(kHeight) / (2.0f * 10.0f * std::tan(30.0f * Mathf::Deg2Rad));
    const int glassX = centreX + static_cast<int>(std::lround(8.0f * perUnit));
    ExpectColor(picture.GetPixel(glassX, centreY), Mix(skyAlone.GetPixel(glassX, centreY), glass->color(), 0.5f));
    ExpectColor(picture.GetPixel(2, kHeight - 3), skyAlone.GetPixel(2, kHeight - 3));
    ExpectColor(picture.GetPixel(2, 2), skyAlone.GetPixel(2, 2));
}

// Each look against its worked colour in the middle of a square, near and in the fog (halfway between the
// fog's start and end), over a plain background.
TEST_F(GlRendererTest, EachLookShadesItsColourAndFadesInTheFog) {
    const RenderSettings& settings = RenderSettings::Current();
    const Color background(0.2f, 0.4f, 0.6f);
    const float halfFog = 0.5f * (settings.fogStartDistance + settings.fogEndDistance);
    const Vector3 toSun = -settings.sunDirection.Normalized();
    // Facing the camera: the normal is −z.
    const float sunlit = std::max(-toSun.z, 0.0f);
    auto lit = [&](Color albedo) {
        return Color(albedo.r * (settings.ambientLight.r + settings.sunColor.r * sunlit),
                     albedo.g * (settings.ambientLight.g + settings.sunColor.g * sunlit),
                     albedo.b * (settings.ambientLight.b + settings.sunColor.b * sunlit), 1.0f);
    };
    const Color paint(0.8f, 0.5f, 0.25f);
    const Color tint(0.5f, 1.0f, 0.8f);
    auto texture = std::make_shared<Texture>(2, 2, Color(0.5f, 1.0f, 1.0f));
    texture->Apply();
    const Color textured(paint.r * 0.5f, paint.g, paint.b);
    // The neon ribbon's middle glows at 0.45 of its colour and adds that light to what is behind.
    const Color neon(paint.r * 0.45f, paint.g * 0.45f, paint.b * 0.45f);
    auto added = [&](Color light, float share) {
        return Color(background.r + light.r * share, background.g + light.g * share, background.b + light.b * share,
                     1.0f);
    };
    const Color glow(0.1f, 0.05f, 0.0f);

    struct Case {
        std::string name;
        Material::Shading shading;
        Material::BlendMode blend;
        bool withTexture;
        bool withTint;
        float distance;
        Color expected;
        bool smooth = false;
    };
    const Case cases[] = {
        {"unlit", Material::Shading::Unlit, Material::BlendMode::Opaque, false, false, 10.0f, paint},
        {"unlit tinted", Material::Shading::Unlit, Material::BlendMode::Opaque, false, true, 10.0f,
         Color(paint.r * tint.r, paint.g * tint.g, paint.b * tint.b)},
        {"unlit textured", Material::Shading::Unlit, Material::BlendMode::Opaque, true, false, 10.0f, textured},
        {"unlit in fog", Material::Shading::Unlit, Material::BlendMode::Opaque, false, false, halfFog,
         Mix(paint, background, 0.5f)},
        {"lit", Material::Shading::Lit, Material::BlendMode::Opaque, false, false, 10.0f, lit(paint)},
        {"lit textured in fog", Material::Shading::Lit, Material::BlendMode::Opaque, true, false, halfFog,
         Mix(lit(textured), background, 0.5f)},
        // Flat facets are lit at their corners, other meshes per pixel: the same light either way.
        {"lit smooth", Material::Shading::Lit, Material::BlendMode::Opaque, false, false, 10.0f, lit(paint), true},
        {"lit smooth textured in fog", Material::Shading::Lit, Material::BlendMode::Opaque, true, false, halfFog,
         Mix(lit(textured), background, 0.5f), true},
        {"neon", Material::Shading::Neon, Material::BlendMode::Additive, false, false, 10.0f, added(neon, 1.0f)},
        {"neon in fog", Material::Shading::Neon, Material::BlendMode::Additive, false, false, halfFog,
         added(neon, 0.5f)},
        // Without edge data the wireframe look is its lit body; here with a glow of its own.
        {"wireframe body", Material::Shading::Wireframe, Material::BlendMode::Opaque, false, false, 10.0f,
         Color(lit(paint).r + glow.r, lit(paint).g + glow.g, lit(paint).b + glow.b)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        World world;
        AddCamera(Camera::ClearFlags::SolidColor, background);
        auto material = std::make_shared<Material>(row.name, row.shading, row.blend);
        material->SetColor(paint);
        if (row.withTint) {
            material->SetColor("_TintColor", tint);
        }
        if (row.withTexture) {
            material->SetMainTexture(texture);
        }
        if (row.shading == Material::Shading::Neon) {
            material->SetColor("Base Color", Color::White());
        }
        if (row.shading == Material::Shading::Wireframe) {
            material->SetColor("_EmissionColor", glow);
        }
        AddSquare(row.distance, 0.0f, row.distance, material, row.smooth);
        ExpectColor(Draw().GetPixel(kWidth / 2, kHeight / 2), row.expected);
    }
}

// One lit material on a flat and on a smooth mesh in the same frame is drawn by two programs; each must
// be handed the material's colour and light.
TEST_F(GlRendererTest, ALitMaterialSharedByFlatAndSmoothMeshesShadesBothAlike) {
    RenderSettings::Current().fog = false;
    World world;
    AddCamera(Camera::ClearFlags::SolidColor, Color::Black());
    auto paint = std::make_shared<Material>("paint", Material::Shading::Lit);
    paint->SetColor(Color(0.8f, 0.5f, 0.25f));
    AddSquare(10.0f, -5.0f, 2.0f, paint);
    AddSquare(10.0f, 5.0f, 2.0f, paint, true);
    AddSquare(10.0f, 0.0f, 1.0f, paint);
    Texture picture = Draw();
    const float perUnit = static_cast<float>(kHeight) / (2.0f * 10.0f * std::tan(30.0f * Mathf::Deg2Rad));
    const int offset = static_cast<int>(std::lround(5.0f * perUnit));
    const Color flat = picture.GetPixel(kWidth / 2 - offset, kHeight / 2);
    EXPECT_GT(flat.r, 0.1f) << "the flat square is lit";
    ExpectColor(picture.GetPixel(kWidth / 2 + offset, kHeight / 2), flat);
    ExpectColor(picture.GetPixel(kWidth / 2, kHeight / 2), flat);
}

// Fog goes by the straight-line distance from the camera: across a wall square to the view it thickens
// towards the view's edges, here for a camera that draws into the top-right quarter of the screen.
TEST_F(GlRendererTest, FogThickensWithTheDistanceAlongEachPixelsRay) {
    const RenderSettings& settings = RenderSettings::Current();
    const Color background(0.2f, 0.4f, 0.6f);
    const Color paint(0.9f, 0.6f, 0.1f);
    World world;
    Camera* camera = AddCamera(Camera::ClearFlags::SolidColor, background);
    camera->rect = ViewportRect{0.5f, 0.5f, 0.5f, 0.5f};
    auto wall = std::make_shared<Material>("wall", Material::Shading::Unlit);
    wall->SetColor(paint);
    const float ahead = 400.0f;
    AddSquare(ahead, 0.0f, 2.0f * ahead, wall);
    Texture picture = Draw();

    const PixelRect view = camera->pixelRect();
    const float tanHalf = std::tan(0.5f * camera->fieldOfView * Mathf::Deg2Rad);
    const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
    auto expected = [&](int x, int y) {
        float acrossSlope = ((static_cast<float>(x - view.x) + 0.5f) / view.width * 2.0f - 1.0f) * tanHalf * aspect;
        float upSlope = ((static_cast<float>(y - view.y) + 0.5f) / view.height * 2.0f - 1.0f) * tanHalf;
        float distance = ahead * std::sqrt(1.0f + acrossSlope * acrossSlope + upSlope * upSlope);
        float share = (distance - settings.fogStartDistance) / (settings.fogEndDistance - settings.fogStartDistance);
        return Mix(paint, background, std::clamp(share, 0.0f, 1.0f));
    };
    const int points[][2] = {{view.x + view.width / 2, view.y + view.height / 2},
                             {view.x + 1, view.y + 1},
                             {view.x + view.width - 2, view.y + view.height / 2},
                             {view.x + view.width / 4, view.y + view.height - 2}};
    for (const auto& point : points) {
        SCOPED_TRACE(std::to_string(point[0]) + ", " + std::to_string(point[1]));
        ExpectColor(picture.GetPixel(point[0], point[1]), expected(point[0], point[1]));
    }
    ExpectColor(picture.GetPixel(view.x - 2, view.y - 2), Color::Black());
}

// The wireframe look lights the side the camera sees: a square turned away shows its back lit as its
// front was, whether the mesh's facets are flat (lit at the corners) or not (lit per pixel).
TEST_F(GlRendererTest, AWireframeFacetSeenFromBehindIsLitLikeItsFront) {
    RenderSettings::Current().fog = false;
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "flat");
        Color seen[2];
        for (bool turned : {false, true}) {
            World world;
            AddCamera(Camera::ClearFlags::SolidColor, Color::Black());
            auto material = std::make_shared<Material>("wire", Material::Shading::Wireframe);
            material->SetColor(Color(0.8f, 0.5f, 0.25f));
            GameObject* square = AddSquare(10.0f, 0.0f, 10.0f, material, smooth);
            if (turned) {
                square->transform().SetRotation(Quaternion::AngleAxis(180.0f, Vector3::Up()));
            }
            seen[turned ? 1 : 0] = Draw().GetPixel(kWidth / 2, kHeight / 2);
        }
        EXPECT_GT(seen[0].r, 0.1f) << "the square is lit";
        ExpectColor(seen[1], seen[0]);
    }
}

} // namespace
} // namespace engine
