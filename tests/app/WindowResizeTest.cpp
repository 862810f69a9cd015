#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/UiSystem.h>

#include <gtest/gtest.h>

#include <exception>
#include <memory>

namespace halvane {
namespace {

using namespace engine;

// The game's window resized by the player (or by a mode switch): the screen, the pointer's scale and every
// canvas follow the size the window reports, so the UI is laid out for the real window.
class WindowResizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            Window::Settings settings;
            settings.width = 800;
            settings.height = 450;
            settings.offscreen = true;
            window = Window::Open(settings);
        } catch (const std::exception& error) {
            GTEST_SKIP() << "no window here: " << error.what();
        }
        Input::Reset();
        window->SetEventHandler([](const SDL_Event& event) { Input::HandleEvent(event); });
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        GameObject* cornerObject = GameObject::Create("TopRight", &canvasObject->transform());
        RectTransform* rect = cornerObject->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {1.0f, 1.0f};
        rect->sizeDelta = {40.0f, 40.0f};
        corner = cornerObject->AddComponent<Image>();
    }
    void TearDown() override { Input::Reset(); }

    World world;
    std::unique_ptr<Window> window;
    Canvas* canvas = nullptr;
    Image* corner = nullptr;
    UiSystem ui;
};

TEST_F(WindowResizeTest, CanvasFollowsTheWindowSizeOnEveryResize) {
    struct Case {
        int width;
        int height;
        float scaleFactor;
    };
    // The hub's reference resolution is 1280x720, matched half by width and half by height.
    const Case cases[] = {{640, 360, 0.5f}, {1920, 1080, 1.5f}, {800, 450, 0.625f}, {1280, 360, 0.70710678f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        window->SetSize(c.width, c.height);
        ASSERT_TRUE(window->PumpEvents());
        EXPECT_EQ(window->width(), c.width);
        EXPECT_EQ(window->height(), c.height);
        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        EXPECT_EQ(Input::ScreenSize(), Vector2(static_cast<float>(c.width), static_cast<float>(c.height)));
        ui.Layout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scaleFactor, 1e-4f);
        // The top-right corner of the canvas is the window's, whatever the size: nothing is cut off.
        Vector2 topRight{static_cast<float>(c.width) - 2.0f, static_cast<float>(c.height) - 2.0f};
        EXPECT_EQ(ui.Raycast(topRight), corner);
        EXPECT_EQ(ui.Raycast({static_cast<float>(c.width) - 45.0f * c.scaleFactor, topRight.y}), nullptr);
    }
}

} // namespace
} // namespace halvane
