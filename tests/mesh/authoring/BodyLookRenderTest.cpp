/*
 * Draws two kinds of generated track body offscreen and checks colours at chosen triangles.
 * Segment builds the bend's shape components, the test adds a generator and calls CreateMesh, Film
 * renders the scene and hands back the picture with its camera, and At uses both to look up a
 * triangle's pixel. The screen size must be set and the mesh made before Film runs. Both tests
 * skip themselves when there is no offscreen renderer, because Film uses it unchecked.
 */
#include "mesh/MeshTestSupport.h"
#include "support/OffscreenGl.h"

#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/GameObject.h>
#include <engine/render/Camera.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Texture.h>
#include <mesh/MeshComponents.h>
#include <mesh/MeshGenerator.h>
#include <mesh/MeshGeneratorMultiMaterials.h>
#include <mesh/scenery/PolygonDebugDisplay.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mesh {
namespace {

using engine::Color;
using engine::Vector3;
using halvane::test_support::OffscreenGl;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// A banked bend 30 wide seen from above its left wall (the +x side of a run along +z).
class BodyLookRenderTest : public testing::MeshFixture {
protected:
    // Returns the bend without a generator. Radius 160 over 50 degrees gives an arc of about 140
    // units, 160 * 50 * pi / 180, along which the roll grows from 0 to 20 degrees.
    engine::GameObject& Segment() {
        RegisterMeshComponents();
        engine::GameObject* segment = engine::GameObject::Create("bend");
        auto* circle = segment->AddComponent<curves::Circle>();
        circle->radius = 160.0f;
        circle->degrees = 50.0f;
        segment->AddComponent<curves::WidthFixed>()->width = 30.0f;
        auto* roll = segment->AddComponent<curves::RotationLinear>();
        roll->startRotation = 0.0f;
        roll->endRotation = 20.0f;
        return *segment;
    }
    // Draws the scene from the side; the picture, and the camera to find triangles in it.
    engine::Texture Film(const std::string& name, engine::Camera*& camera) {
        // Each call adds another camera to the world, so a test calls this once. The pointer
        // handed back belongs to the new object and is needed to project points the way the
        // picture was drawn.
        engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
        cameraObject->transform().SetPosition({70.0f, 30.0f, -25.0f});
        cameraObject->transform().LookAt({0.0f, -5.0f, 60.0f});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->fieldOfView = 60.0f;
        engine::RenderTexture target(kWidth, kHeight);
        OffscreenGl::Renderer()->Render(&target);
        engine::Texture picture = OffscreenGl::Renderer()->ReadPixels(target);
        // Saved before the colour checks, so a failed run still leaves a picture to look at.
        picture.SavePng(OffscreenGl::PicturePath(name));
        return picture;
    }
    // The picture's colour at the centre of triangle `t` of `indices`, when it faces the camera.
    static Color At(const engine::Texture& picture, const engine::Camera& camera, const engine::Mesh& mesh,
                    const std::vector<int>& indices, std::size_t t) {
        // Here t is a position in the index list, not a triangle number, so callers pass a
        // multiple of 3. Whether another face covers the centre is not tested; callers choose
        // triangles that this camera sees.
        const auto& v = mesh.vertices();
        const Vector3 centre = (v[static_cast<std::size_t>(indices[t])] + v[static_cast<std::size_t>(indices[t + 1])] +
                                v[static_cast<std::size_t>(indices[t + 2])]) /
                               3.0f;
        const Vector3 screen = camera.WorldToScreenPoint(centre);
        return picture.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
};

TEST_F(BodyLookRenderTest, TheMultiMaterialBodyShowsCyanStripsBesideADarkCentre) {
    if (OffscreenGl::Renderer() == nullptr) {
        GTEST_SKIP() << OffscreenGl::Unavailable();
    }
    engine::Screen::SetSize(kWidth, kHeight);
    engine::GameObject& segment = Segment();
    segment.AddComponent<PolygonDebugDisplay>();
    auto* generator = segment.AddComponent<MeshGeneratorMultiMaterials>();
    // An assertion, not an expectation, because the lines below dereference the generated mesh.
    ASSERT_TRUE(generator->CreateMesh());
    engine::Camera* camera = nullptr;
    const engine::Texture picture = Film("halvane_multi_material_body.png", camera);

    const engine::Mesh& body = *generator->GeneratedMesh();
    const std::vector<int>& strips = body.GetTriangles(MeshGeneratorMultiMaterials::kBorderSubMesh);
    const std::vector<int>& centre = body.GetTriangles(MeshGeneratorMultiMaterials::kCentreSubMesh);
    // Triangles half way along: the centre's first half is the driving surface.
    const Color strip = At(picture, *camera, body, strips, (strips.size() / 6) * 3);
    // A quarter of the way through the list is the middle of its first half: 1200 indices are 400
    // triangles, and 1200 / 12 * 3 = 300 starts triangle 100 of the surface's 200. Dividing before
    // multiplying keeps the result on a triangle's first index.
    const Color surface = At(picture, *camera, body, centre, (centre.size() / 12) * 3);
    EXPECT_GT(strip.g + strip.b, strip.r + 0.8f) << "cyan";
    EXPECT_GT(strip.g + strip.b, surface.g + surface.b + 0.5f) << "brighter than the centre";
}

TEST_F(BodyLookRenderTest, TheRefinedBodyShowsItsSurfaceAndWall) {
    if (OffscreenGl::Renderer() == nullptr) {
        GTEST_SKIP() << OffscreenGl::Unavailable();
    }
    engine::Screen::SetSize(kWidth, kHeight);
    engine::GameObject& segment = Segment();
    auto* generator = segment.AddComponent<MeshGenerator>();
    ASSERT_TRUE(generator->CreateMesh());
    engine::Camera* camera = nullptr;
    const engine::Texture picture = Film("halvane_refined_body.png", camera);

    const engine::Mesh& body = *generator->GeneratedMesh();
    const auto& stats = generator->Stats();
    const std::vector<int>& indices = body.GetTriangles();
    // Pixel (320, 355), close to the picture's edge and away from the body, supplies the
    // background colour.
    const Color sky = picture.GetPixel(kWidth / 2, kHeight - 5);
    const Color surface = At(picture, *camera, body, indices, static_cast<std::size_t>(stats.topTriangles / 2) * 3);
    // The index list holds the top triangles, then the bottom, then the left wall. With 100 top
    // and 20 bottom triangles the wall starts at index 360.
    const std::size_t leftWall = 3u * static_cast<std::size_t>(stats.topTriangles + stats.bottomTriangles);
    const Color wall =
        At(picture, *camera, body, indices, leftWall + static_cast<std::size_t>(stats.leftTriangles / 2) * 3);
    // Only a difference from the background is asked for, not a certain colour: a face that was
    // missing or culled, with nothing behind it, would show the sky.
    EXPECT_NE(surface, sky);
    EXPECT_NE(wall, sky);
}

} // namespace
} // namespace mesh
