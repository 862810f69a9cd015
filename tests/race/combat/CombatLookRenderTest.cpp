/*
 * Draws the combat templates into an offscreen picture and checks their colours at the pixels
 * where they should appear. The test builds a small scene, runs frames through the loop with
 * rendering added as a system, then reads the target back. World positions are projected through
 * the camera to find the pixels to compare with a piece of bare track. The renderer is shared by
 * the suite, and without one the tests are skipped.
 */
#include "support/OffscreenGl.h"

#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/Camera.h>
#include <engine/render/Material.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/Primitives.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Texture.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <race/CombatComponents.h>
#include <race/Pickup.h>
#include <race/ProjectileController.h>
#include <race/WeaponsController.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace race {
namespace {

using halvane::test_support::OffscreenGl;

using engine::Color;
using engine::Vector3;

constexpr int kWidth = 480;
constexpr int kHeight = 270;

// The combat templates drawn offscreen over a dark track; skipped where this machine has no OpenGL.
class CombatLookRenderTest : public ::testing::Test {
protected:
    // Fetched once for the whole suite. A null result is not a failure here; SetUp turns it into a
    // skip.
    static void SetUpTestSuite() { renderer = OffscreenGl::Renderer(); }
    void SetUp() override {
        if (renderer == nullptr) {
            // Skipping in SetUp keeps the test body from running, so the body can use the renderer
            // without checking it.
            GTEST_SKIP() << OffscreenGl::Unavailable();
        }
    }

    static engine::GameObject* Spawn(const char* path, Vector3 position) {
        return engine::Instantiate(*engine::Resources::Load(path), position, engine::Quaternion::Identity());
    }
    static Color At(const engine::Texture& picture, const Vector3& screen) {
        // The projected position is cut down to whole pixels. The point must lie on the picture,
        // as it does for objects placed in front of the camera.
        return picture.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    // The plain sum of the channels, from 0 for black to 3 for white when each lies between 0 and
    // 1. The margins below are on this scale.
    static float Brightness(Color c) { return c.r + c.g + c.b; }

    static inline engine::Renderer* renderer = nullptr;
};

TEST_F(CombatLookRenderTest, ASalvoGlowsWhiteOrRedAndTheBoxesStandOutOverTheTrack) {
    engine::World world;
    engine::FrameLoop loop(world);
    engine::PhysicsWorld physics;
    engine::Time::Reset();
    // The screen has the same size as the render target, so the points the camera projects can be
    // used directly as pixel positions in the picture.
    engine::Screen::SetSize(kWidth, kHeight);
    // Has to run before the first Spawn, which loads the templates registered here.
    RegisterCombatComponents();

    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0.0f, 4.0f, -10.0f});
    cameraObject->transform().LookAt({0.0f, 1.0f, 12.0f});
    cameraObject->AddComponent<engine::Camera>()->fieldOfView = 60.0f;
    engine::GameObject* surface = engine::GameObject::Create("Track");
    surface->AddComponent<engine::MeshFilter>()->mesh = engine::Primitives::Plane(60.0f, 6);
    auto look = std::make_shared<engine::Material>("Track", engine::Material::Shading::Lit);
    // Almost black, so that glowing shots and boxes stand clear of it by a wide margin.
    look->SetColor(Color{0.08f, 0.07f, 0.12f, 1.0f});
    surface->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(look);

    // A salvo strung out ahead: shots 0 to 2 searching (white), 3 and 4 homing (red).
    std::vector<engine::GameObject*> shots;
    for (int i = 0; i < 5; ++i) {
        // The shots run from x = -4, z = 4 to x = 4, z = 16, spread sideways and in depth so that
        // none hides another from the camera.
        shots.push_back(Spawn(WeaponsController::kProjectilePath,
                              {-4.0f + 2.0f * static_cast<float>(i), 1.0f, 4.0f + 3.0f * static_cast<float>(i)}));
    }
    for (int i = 3; i < 5; ++i) {
        // The colour has to reach this shot's material alone. Were it shared, shots 0 to 2 would
        // turn red as well and fail the white check.
        shots[static_cast<std::size_t>(i)]->GetComponent<ProjectileController>()->renderer->material()->SetColor(
            Color{1, 0, 0, 1});
    }
    engine::GameObject* box = Spawn("Pickup", {6.0f, 1.5f, 8.0f});
    engine::GameObject* bomb = Spawn(WeaponsController::kBombPath, {-6.0f, 1.0f, 8.0f});

    engine::RenderTexture target(kWidth, kHeight);
    // The lambda holds references to the target, so frames may be run only while it is in scope.
    loop.AddSystem(engine::FrameLoop::Phase::Render, [&] { renderer->Render(&target); });
    // Several frames are needed for the particle systems to emit; the count is checked before the
    // sparks are removed.
    loop.RunHeadlessFrames(12);
    // Every shot leaves sparks; standing still they pile up into a white blot over the bolt, so they
    // are cleared for the last frame, which shows the bolts themselves.
    for (engine::GameObject* shot : shots) {
        auto* sparks = shot->GetComponentInChildren<engine::ParticleSystem>();
        ASSERT_NE(sparks, nullptr);
        EXPECT_GT(sparks->particleCount(), 0);
        // Stop ends the emission and Clear removes the particles already there. Clear alone would
        // let new sparks appear in the last frame.
        sparks->Stop();
        sparks->Clear();
    }
    loop.RunHeadlessFrames(1);
    engine::Texture picture = renderer->ReadPixels(target);
    // Saved before the checks, so the picture is there to look at when one of them fails.
    picture.SavePng(OffscreenGl::PicturePath("halvane_combat_look.png"));

    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The reference point lies at z = 30, well beyond the last shot at z = 16, where only the
    // track should be seen.
    const Color track = At(picture, camera->WorldToScreenPoint({0.0f, 0.0f, 30.0f}));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Color core =
            At(picture, camera->WorldToScreenPoint(shots[static_cast<std::size_t>(i)]->transform().Position()));
        // Brightness alone cannot tell the two states apart, so the colour is checked separately:
        // red must be more than twice green for homing shots, while searching ones need a high
        // green.
        EXPECT_GT(Brightness(core), Brightness(track) + 1.0f);
        if (i >= 3) {
            EXPECT_GT(core.r, 2.0f * core.g);
        } else {
            EXPECT_GT(core.g, 0.7f);
        }
    }
    EXPECT_GT(Brightness(At(picture, camera->WorldToScreenPoint(box->transform().Position()))),
              Brightness(track) + 0.8f);
    const Color bombCore = At(picture, camera->WorldToScreenPoint(bomb->transform().Position()));
    // Blue is left out because the bomb flickers between red and magenta over time. Red stays high
    // and green low throughout.
    EXPECT_GT(bombCore.r, 0.6f);
    EXPECT_LT(bombCore.g, 0.4f);
}

} // namespace
} // namespace race
