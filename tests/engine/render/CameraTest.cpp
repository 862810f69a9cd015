/*
 * Projects known world points and compares them with pixel positions worked out by hand, then
 * checks that the OpenGL matrices put points on the same pixels. The expected numbers rest on the
 * fixture's 800 by 400 screen and 90° view. Pixel y grows upwards, and screen z is the distance
 * along the view axis.
 */
#include <engine/core/World.h>
#include <engine/render/Camera.h>
#include <engine/render/GlSpace.h>
#include <engine/render/Screen.h>

#include <glm/vec4.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        Screen::SetSize(800, 400);
        GameObject* eye = GameObject::Create("camera");
        camera = eye->AddComponent<Camera>();
        camera->fieldOfView = 90.0f;
    }
    World world;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, WorldToScreenPointInTheLeftHandedFrame) {
    struct Case {
        const char* name;
        Vector3 world;
        Vector3 screen;
    };
    // 90° vertical view, 2:1 screen: at distance 10 the view spans ±10 up and ±20 across.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, {400, 200, 10}},  {"right edge", {20, 0, 10}, {800, 200, 10}},
        {"left", {-10, 0, 10}, {200, 200, 10}}, {"top edge", {0, 10, 10}, {400, 400, 10}},
        {"below", {0, -5, 10}, {400, 100, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For "left", -10 of a half-width of 20 is -0.5, and (-0.5 + 1) / 2 * 800 gives 200.
        Vector3 screen = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(screen.z, c.screen.z, 1e-4f);
        // The way back needs the z just computed, since a pixel alone only fixes a ray.
        Vector3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_NEAR(Vector3::Distance(back, c.world), 0.0f, 1e-3f);
    }
}

TEST_F(CameraTest, TurnedCameraAndViewportRectangle) {
    // Turned to look along +x, the world's +z is on its left.
    camera->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    EXPECT_NEAR(camera->WorldToScreenPoint({10, 0, 0}).x, 400.0f, 1e-3f);
    // 5 to the left of a half-width of 20 lands near pixel 300.
    EXPECT_LT(camera->WorldToScreenPoint({10, 0, 5}).x, 400.0f);
    // The right half of a two-player split.
    camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    PixelRect pixels = camera->pixelRect();
    EXPECT_EQ(pixels.x, 400);
    EXPECT_EQ(pixels.width, 400);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
    // The centre of the right half is 400 + 400 / 2; the result counts from the screen's edge, not
    // the rectangle's.
    EXPECT_NEAR(camera->WorldToScreenPoint({10, 0, 0}).x, 600.0f, 1e-3f);
}

TEST_F(CameraTest, GlClipSpaceAgreesWithWorldToScreenPoint) {
    camera->transform().SetPosition({3.0f, 2.0f, -7.0f});
    camera->transform().SetEulerAngles({15.0f, -30.0f, 5.0f});
    // Column vectors are multiplied from the right, so the view matrix acts first.
    glm::mat4 clip = GlSpace::ProjectionMatrix(*camera) * GlSpace::ViewMatrix(camera->transform());
    for (Vector3 point : {Vector3{0, 0, 0}, Vector3{-2, 1, 3}, Vector3{1, -1, 1}}) {
        glm::vec4 p = clip * glm::vec4(point.x, point.y, point.z, 1.0f);
        // The division below only makes sense for points in front of the camera.
        ASSERT_GT(p.w, 0.0f);
        // After the division, -1 to 1 maps to 0 to 800, so 0 lands on 400.
        float x = (p.x / p.w + 1.0f) * 0.5f * 800.0f;
        float y = (p.y / p.w + 1.0f) * 0.5f * 400.0f;
        Vector3 screen = camera->WorldToScreenPoint(point);
        EXPECT_NEAR(x, screen.x, 0.05f);
        EXPECT_NEAR(y, screen.y, 0.05f);
        EXPECT_NEAR(p.w, screen.z, 1e-3f) << "clip w is the distance along the view axis";
    }
}

} // namespace
} // namespace engine
