#include "TestScene.h"

#include <engine/core/World.h>
#include <engine/render/Camera.h>
#include <engine/render/DebugLines.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Primitives.h>
#include <engine/render/RenderSettings.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/ui/Image.h>
#include <engine/ui/UiSystem.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace halvane {
namespace {

using namespace engine;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// One offscreen context for the whole program; tests skip when this machine has no OpenGL.
class TestSceneRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Open(); }
    static void Open() {
        try {
            Window::Settings settings;
            settings.width = kWidth;
            settings.height = kHeight;
            settings.offscreen = true;
            window = Window::Open(settings).release();
            renderer = CreateGlRenderer().release();
        } catch (const std::exception& error) {
            unavailable = error.what();
        }
    }
    static void TearDownTestSuite() { Close(); }
    static void Close() {
        delete renderer;
        delete window;
        renderer = nullptr;
        window = nullptr;
    }
    void SetUp() override {
        if (renderer == nullptr) {
            GTEST_SKIP() << "OpenGL is not available here: " << unavailable;
        }
    }

    // Renders the built-in scene for a few frames and returns the last one.
    Texture RenderScene(World& world) {
        FrameLoop loop(world);
        UiSystem ui;
        Screen::SetSize(kWidth, kHeight);
        BuildTestScene();
        RenderTexture target(kWidth, kHeight);
        loop.AddSystem(FrameLoop::Phase::Render, [&] {
            ui.Draw(renderer->overlay());
            renderer->Render(&target);
        });
        loop.RunHeadlessFrames(3);
        Texture picture = renderer->ReadPixels(target);
        picture.SavePng(::testing::TempDir() + "halvane_test_scene.png");
        return picture;
    }

    // How much darker the ground is under the blue box's blob shadow than beside it (below 1: darker).
    static float ShadowRatio(const Texture& picture) {
        Camera* camera = Camera::main();
        Color shaded = At(picture, camera->WorldToScreenPoint({3.2f, 0.0f, 0.6f}));
        Color open = At(picture, camera->WorldToScreenPoint({3.2f, 0.0f, -2.5f}));
        return (shaded.r + shaded.g + shaded.b) / (open.r + open.g + open.b);
    }

    static Color At(const Texture& picture, const Vector3& screen) {
        return picture.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    static inline Window* window = nullptr;
    static inline Renderer* renderer = nullptr;
    static inline std::string unavailable;
};

TEST_F(TestSceneRenderTest, MeshesSkyAndWidgetsAppearWhereTheyShould) {
    World world;
    Texture picture = RenderScene(world);
    ASSERT_EQ(picture.width(), kWidth);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // A point given in the object's own axes, on screen.
    auto screenOf = [camera](const char* name, Vector3 local = Vector3::Zero()) {
        return camera->WorldToScreenPoint(GameObject::Find(name)->transform().TransformPoint(local));
    };

    struct Probe {
        const char* what;
        Vector3 screen;
        // The channel that must dominate: 0 red, 1 green, 2 blue.
        int channel;
    };
    const Probe probes[] = {
        {"red box, face towards the camera", screenOf(test_scene::kRedBox, {0.0f, 0.0f, -0.9f}), 0},
        {"green pyramid", screenOf(test_scene::kGreenPyramid, {0.0f, 0.8f, 0.0f}), 1},
        {"blue box", screenOf(test_scene::kBlueBox), 2},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        Color c = At(picture, probe.screen);
        float channels[3] = {c.r, c.g, c.b};
        EXPECT_GT(channels[probe.channel], 0.35f);
        for (int other = 0; other < 3; ++other) {
            if (other != probe.channel) {
                EXPECT_GT(channels[probe.channel], 2.0f * channels[other])
                    << "at " << probe.screen.x << ", " << probe.screen.y;
            }
        }
    }

    // The neon ribbon glows cyan to the left of the red box.
    Color neon = At(picture, camera->WorldToScreenPoint({-8.5f, 1.15f, 3.5f}));
    EXPECT_GT(neon.g, 0.5f);
    EXPECT_GT(neon.b, 0.5f);
    EXPECT_LT(neon.r, 0.3f);

    // The sky at the top of the picture: dark, bluish purple from the gradient.
    Color sky = picture.GetPixel(kWidth / 2, kHeight - 2);
    EXPECT_LT(sky.r + sky.g + sky.b, 0.6f);
    EXPECT_GT(sky.b, sky.g);

    // The blob shadow darkens the ground under the blue box.
    EXPECT_LT(ShadowRatio(picture), 0.8f);

    // The orange badge: 120 units square, its centre 100 units in from the lower-right corner, at a
    // canvas scale of 0.5.
    Color badge = picture.GetPixel(kWidth - 50, 50);
    EXPECT_GT(badge.r, 0.9f);
    EXPECT_NEAR(badge.g, 0.55f, 0.05f);
    EXPECT_LT(badge.b, 0.1f);

    // The label "HALVANE <#ff40c0>TEST</color>" in the top-left: white letters, then pink ones.
    int white = 0;
    int pink = 0;
    int lastWhiteX = -1;
    int firstPinkX = kWidth;
    for (int y = kHeight - 70; y < kHeight - 10; ++y) {
        for (int x = 10; x < 340; ++x) {
            Color c = picture.GetPixel(x, y);
            if (c.r > 0.85f && c.g > 0.85f && c.b > 0.85f) {
                ++white;
                lastWhiteX = std::max(lastWhiteX, x);
            } else if (c.r > 0.85f && c.g < 0.4f && c.b > 0.6f) {
                ++pink;
                firstPinkX = std::min(firstPinkX, x);
            }
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(pink, 50);
    EXPECT_LT(lastWhiteX, firstPinkX) << "the tagged span is the second word only";
}

TEST_F(TestSceneRenderTest, CameraPictureInARenderTextureShownByARawImage) {
    World world;
    FrameLoop loop(world);
    UiSystem ui;
    Screen::SetSize(kWidth, kHeight);
    BuildTestScene();
    // The main camera draws into a small texture; a raw image behind the other widgets fills the
    // screen with it, five times enlarged.
    auto preview = std::make_shared<RenderTexture>(kWidth / 5, kHeight / 5);
    Camera* camera = Camera::main();
    camera->targetTexture = preview;
    GameObject* shown = GameObject::Create("Preview", &GameObject::Find("Canvas")->transform());
    shown->transform().SetSiblingIndex(0);
    shown->AddComponent<RectTransform>()->SetFillParent();
    shown->AddComponent<RawImage>()->texture = preview;
    RenderTexture target(kWidth, kHeight);
    loop.AddSystem(FrameLoop::Phase::Render, [&] {
        ui.Draw(renderer->overlay());
        renderer->Render(&target);
    });
    loop.RunHeadlessFrames(2);
    Texture screen = renderer->ReadPixels(target);
    Texture small = renderer->ReadPixels(*preview);

    Vector3 red =
        camera->WorldToScreenPoint(GameObject::Find(test_scene::kRedBox)->transform().TransformPoint({0, 0, -0.9f}));
    Color inTexture = small.GetPixel(static_cast<int>(red.x), static_cast<int>(red.y));
    Color onScreen = screen.GetPixel(static_cast<int>(red.x * 5.0f), static_cast<int>(red.y * 5.0f));
    EXPECT_GT(inTexture.r, 2.0f * inTexture.g);
    EXPECT_GT(onScreen.r, 2.0f * onScreen.g);
    EXPECT_NEAR(onScreen.r, inTexture.r, 0.1f);
}

TEST_F(TestSceneRenderTest, ANewRendererRedrawsMeshesUploadedByTheOldOne) {
    // The blob shadow's quad is shared by the whole run, so it keeps the GPU names of the first
    // renderer; a renderer in a new context must upload it again rather than use them.
    float before = 0.0f;
    {
        World world;
        before = ShadowRatio(RenderScene(world));
    }
    Close();
    Open();
    ASSERT_NE(renderer, nullptr) << unavailable;
    World world;
    float after = ShadowRatio(RenderScene(world));
    EXPECT_LT(before, 0.8f);
    EXPECT_NEAR(after, before, 0.02f);
}

TEST_F(TestSceneRenderTest, DistantSurfacesFadeIntoTheHorizonAndDebugLinesDrawOnTop) {
    World world;
    FrameLoop loop(world);
    Screen::SetSize(kWidth, kHeight);
    GameObject* eye = GameObject::Create("camera");
    eye->AddComponent<Camera>();
    const RenderSettings& look = RenderSettings::Current();
    auto white = std::make_shared<Material>("white", Material::Shading::Unlit);
    auto glow = std::make_shared<Material>("glow", Material::Shading::Unlit, Material::BlendMode::Additive);
    auto wall = [&](float x, float y, float z, std::shared_ptr<Material> material) {
        GameObject* object = GameObject::Create("wall");
        object->transform().SetPosition({x, y, z});
        object->AddComponent<MeshFilter>()->mesh = Primitives::Box({z * 0.5f, z * 0.5f, 1.0f});
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return object;
    };
    // Left: a white wall near by; upper right: one past the end of the fog, high in the sky where the
    // gradient is far from the horizon colour; middle: a glowing one, also past the fog.
    float far = look.fogEndDistance;
    wall(-4.0f, 0.0f, 10.0f, white);
    wall(far * 0.3f, far * 0.3f, far + 50.0f, white);
    wall(0.0f, 0.0f, far + 20.0f, glow)->transform().SetLocalScale({0.1f, 1.0f, 1.0f});
    RenderTexture target(kWidth, kHeight);
    loop.AddSystem(FrameLoop::Phase::Render, [&] {
        DebugLines::DrawLine({-1.0f, -0.5f, 5.0f}, {1.0f, -0.5f, 5.0f}, Color::Red());
        renderer->Render(&target);
    });
    loop.AddSystem(FrameLoop::Phase::EndOfFrame, [] { DebugLines::EndFrame(Time::UnscaledDeltaTime()); });
    loop.RunHeadlessFrames(1);
    Texture picture = renderer->ReadPixels(target);
    Camera* camera = eye->GetComponent<Camera>();

    Color nearWall = At(picture, camera->WorldToScreenPoint({-4.0f, 0.0f, 9.0f}));
    EXPECT_GT(nearWall.r + nearWall.g + nearWall.b, 2.9f) << "white, unfogged";
    Color farWall = At(picture, camera->WorldToScreenPoint({far * 0.3f, far * 0.3f, far}));
    EXPECT_NEAR(farWall.r, look.skyHorizonColor.r, 0.02f);
    EXPECT_NEAR(farWall.g, look.skyHorizonColor.g, 0.02f);
    EXPECT_NEAR(farWall.b, look.skyHorizonColor.b, 0.02f);
    Color behindGlow = At(picture, camera->WorldToScreenPoint({0.0f, 0.0f, far}));
    EXPECT_LT(behindGlow.r + behindGlow.g + behindGlow.b, 1.0f) << "added light fades out in the fog";
    Color line = At(picture, camera->WorldToScreenPoint({0.0f, -0.5f, 5.0f}));
    EXPECT_GT(line.r, 0.9f);
    EXPECT_LT(line.g, 0.2f);
    EXPECT_TRUE(DebugLines::Lines().empty()) << "a line of duration 0 lasts one frame";
}

} // namespace
} // namespace halvane
