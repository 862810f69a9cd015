/*
 * Draws a straight segment offscreen in the wireframe look and compares pixels at triangle centres
 * with pixels on their edges. The strip generator runs twice: its first mesh is copied, baked and
 * hung under the segment as the body, and the second run finds that child and shows it in place of
 * the strip. The body's vertices are then projected through the camera to choose the pixels to
 * sample. Without an offscreen renderer the test is skipped.
 */
#include "mesh/MeshTestSupport.h"
#include "support/OffscreenGl.h"

#include <engine/core/GameObject.h>
#include <engine/render/Camera.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Texture.h>
#include <mesh/BakedBody.h>
#include <mesh/MeshComponents.h>
#include <mesh/MeshGeneratorTriangleStrips.h>
#include <mesh/WireframeBaker.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace mesh {
namespace {

using engine::Color;
using engine::Vector3;
using halvane::test_support::OffscreenGl;

// The screen and the render target share this size, so projected points serve directly as pixel
// positions.
constexpr int kWidth = 480;
constexpr int kHeight = 270;

// Runs from 0 for black to 3 for white, so the limit of 0.9 below means an average of 0.3 per
// channel.
float Brightness(Color c) {
    return c.r + c.g + c.b;
}

// A straight segment whose baked body (here: its own strip body with wireframe data baked in) is
// drawn in the wireframe look, seen from above and behind.
class WireframeLookRenderTest : public testing::MeshFixture {};

TEST_F(WireframeLookRenderTest, ABakedSegmentGlowsAlongItsEdgesOverDarkFacets) {
    engine::Renderer* renderer = OffscreenGl::Renderer();
    if (renderer == nullptr) {
        GTEST_SKIP() << OffscreenGl::Unavailable();
    }
    RegisterMeshComponents();
    engine::Screen::SetSize(kWidth, kHeight);

    engine::GameObject* segment = engine::GameObject::Create("Segment");
    auto* strips = segment->AddComponent<MeshGeneratorTriangleStrips>();
    const auto points = testing::StraightPoints(12, 10.0f, 10.0f, 10.0f);
    strips->GenerateMesh(points, true, nullptr, 10.0f, false);
    // The bake works on a copy, leaving the strip's own mesh as it was generated.
    auto body = std::make_shared<engine::Mesh>(*segment->GetComponent<engine::MeshFilter>()->mesh);
    WireframeBaker::Bake(*body);
    body->SetAssetPath("Tracks/test/Segment.glb");
    engine::GameObject* holder = engine::GameObject::Create(std::string(BakedBody::kChildName), &segment->transform());
    holder->AddComponent<engine::MeshFilter>()->mesh = body;
    // The next build finds the body: it is drawn, the strip is not.
    strips->GenerateMesh(points, true, nullptr, 10.0f, false);
    // The holder was given no renderer above, so finding one proves that the second run took up
    // the body. Otherwise the samples below would judge the wrong mesh.
    ASSERT_FALSE(segment->GetComponent<engine::MeshRenderer>()->enabled());
    ASSERT_NE(holder->GetComponent<engine::MeshRenderer>(), nullptr);

    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform().SetPosition({0.0f, 35.0f, -15.0f});
    cameraObject->transform().LookAt({0.0f, 0.0f, 40.0f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 60.0f;

    engine::RenderTexture target(kWidth, kHeight);
    renderer->Render(&target);
    engine::Texture picture = renderer->ReadPixels(target);
    picture.SavePng(OffscreenGl::PicturePath("halvane_wireframe_body.png"));

    // Top-surface triangles in the middle of the view: the centre of each is body, the middle of each
    // edge is glow.
    const std::vector<Vector3>& v = body->vertices();
    int checked = 0;
    // Walks the vertices without the index list, since the strip body lists three vertices of its
    // own for each triangle.
    for (std::size_t t = 0; t + 2 < v.size() && checked < 6; t += 3) {
        Vector3 centre = (v[t] + v[t + 1] + v[t + 2]) / 3.0f;
        // The driving surface lies one unit below the points' plane, at y = -1, hence the + 1.
        bool top = body->normals()[t].y > 0.9f && std::abs(centre.y + 1.0f) < 0.01f;
        // Keeps triangles near the point the camera looks at, with no edge under 8, so the centre
        // pixel lies clear of the glow. Corners (0, 0), (-5, 10), (5, 10) have edges of about
        // 11.2, 11.2 and 10 and stay; (-10, 0), (-10, 10), (-5, 10) has an edge of 5 and is passed
        // over.
        if (!top || centre.z < 30.0f || centre.z > 50.0f || std::abs(centre.x) > 6.0f ||
            std::min({Vector3::Distance(v[t], v[t + 1]), Vector3::Distance(v[t + 1], v[t + 2]),
                      Vector3::Distance(v[t + 2], v[t])}) < 8.0f) {
            continue;
        }
        SCOPED_TRACE(t);
        Vector3 inside = camera->WorldToScreenPoint(centre);
        Vector3 edge = camera->WorldToScreenPoint((v[t] + v[t + 1]) * 0.5f);
        Color facet = picture.GetPixel(static_cast<int>(inside.x), static_cast<int>(inside.y));
        Color glow = picture.GetPixel(static_cast<int>(edge.x), static_cast<int>(edge.y));
        EXPECT_LT(Brightness(facet), 0.9f);
        // Cyan: green and blue well above red.
        EXPECT_GT(glow.g + glow.b, 1.2f);
        // White would pass the sum above with 2, but its blue equals its red, so this line rejects
        // it.
        EXPECT_GT(glow.b, glow.r + 0.3f);
        EXPECT_GT(Brightness(glow), Brightness(facet) + 0.8f);
        ++checked;
    }
    // At least three triangles must have been sampled, or a filter that matched nothing would let
    // the test pass.
    EXPECT_GT(checked, 2);
}

} // namespace
} // namespace mesh
