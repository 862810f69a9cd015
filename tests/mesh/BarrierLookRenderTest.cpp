#include "mesh/MeshTestSupport.h"
#include "support/OffscreenGl.h"

#include <engine/core/GameObject.h>
#include <engine/render/Camera.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/RenderSettings.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Texture.h>
#include <mesh/BarrierMesh.h>
#include <mesh/MeshComponents.h>

#include <gtest/gtest.h>

#include <string>

namespace mesh {
namespace {

using engine::Color;
using engine::Vector3;
using halvane::test_support::OffscreenGl;

constexpr int kWidth = 64;
constexpr int kHeight = 36;

class BarrierLookRenderTest : public testing::MeshFixture {
protected:
    void TearDown() override { engine::RenderSettings::Current() = engine::RenderSettings{}; }
};

// The middle of a ribbon, halfway between its rims, glows at 0.9 of its colour over black: what its two
// copies (one per winding) added up to when both were drawn. Seen from the track and from outside alike.
TEST_F(BarrierLookRenderTest, ARibbonGlowsAlikeFromEitherSide) {
    engine::Renderer* renderer = OffscreenGl::Renderer();
    if (renderer == nullptr) {
        GTEST_SKIP() << OffscreenGl::Unavailable();
    }
    RegisterMeshComponents();
    engine::Screen::SetSize(kWidth, kHeight);
    engine::RenderSettings::Current() = engine::RenderSettings{};
    engine::RenderSettings::Current().fog = false;

    auto* barriers = engine::GameObject::Create("piece")->AddComponent<BarrierMesh>();
    curves::CurvePointList points = testing::StraightPoints(5, 10.0f, 5.0f, 5.0f);
    // The left ribbon alone: from outside, the right one would glow through it.
    for (auto& point : points) {
        point->hasRightBarriers = false;
    }
    barriers->GenerateBarriers(points);
    barriers->Start();
    const engine::Mesh& ribbon = *barriers->transform()
                                      .Find(BarrierMesh::kLeftBarrierName)
                                      ->gameObject()
                                      .GetComponent<engine::MeshFilter>()
                                      ->mesh;
    // Lower and upper corners of the middle point's quad, and the way the ribbon faces.
    const Vector3 lower = ribbon.vertices()[8];
    const Vector3 upper = ribbon.vertices()[9];
    const Vector3 middle = (lower + upper) * 0.5f;
    const Vector3 across = Vector3::Cross(upper - lower, Vector3::Forward()).Normalized();

    auto* camera = engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color::Black();
    const Color cyan = barriers->LeftFunkyMaterial->GetColor("Base Color");
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0.0f ? "one side" : "the other side");
        camera->transform().SetPosition(middle + across * (8.0f * side));
        camera->transform().LookAt(middle);
        engine::RenderTexture target(kWidth, kHeight);
        renderer->Render(&target);
        Color pixel = renderer->ReadPixels(target).GetPixel(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(pixel.r, 0.9f * cyan.r, 2.5f / 255.0f);
        EXPECT_NEAR(pixel.g, 0.9f * cyan.g, 2.5f / 255.0f);
        EXPECT_NEAR(pixel.b, 0.9f * cyan.b, 2.5f / 255.0f);
    }
}

} // namespace
} // namespace mesh
