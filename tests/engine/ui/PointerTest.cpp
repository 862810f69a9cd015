/*
 * Drives buttons and drag triggers through whole input frames and compares the callbacks they
 * fire, in order. Each frame opens the input state, injects events and lets the UI process them,
 * and listeners append to a journal that the tests take and check. Mouse, touch and raw SDL events
 * all go through this path. Input is static state shared between tests, so the fixture resets it
 * on both sides. Injected positions are in pixels with y growing downwards, while the canvas
 * counts y upwards.
 */
#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/render/Screen.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/UiSystem.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A 1280×720 screen with a 200×100 button in the middle (pixels 540…740 across, 310…410 down).
class PointerTest : public ::testing::Test {
protected:
    PointerTest() {
        Input::Reset();
        Screen::SetSize(1280, 720);
        // Input is told the size separately from Screen, and the two must agree. At 1280×720 the
        // canvas scale is 1, so canvas units and pixels are interchangeable in these tests.
        Input::SetScreenSize(1280, 720);
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        group = canvasObject->AddComponent<CanvasGroup>();
        GameObject* object = GameObject::Create("Boost", &canvasObject->transform());
        object->AddComponent<RectTransform>()->sizeDelta = {200.0f, 100.0f};
        object->AddComponent<Image>();
        button = object->AddComponent<Button>();
        // The three listeners write to one journal, so the tests can check the order between
        // press, release and click as well as their number.
        button->onPress.AddListener([this] { journal.push_back("press"); });
        button->onRelease.AddListener([this] { journal.push_back("release"); });
        button->onClick.AddListener([this] { journal.push_back("click"); });
    }
    ~PointerTest() override { Input::Reset(); }

    // One frame: input edges start, the injected events, then the UI reads them.
    template <typename Events>
    void Frame(Events events) {
        Input::BeginFrame(1.0f / 60.0f);
        events();
        ui.ProcessInput();
    }
    // Hands over the entries and leaves the journal empty, so each check sees only what happened
    // since the previous one.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    World world;
    UiSystem ui;
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

TEST_F(PointerTest, MouseAndTouchPressReleaseAndClickAlike) {
    const Vector2 inside{640.0f, 360.0f};
    const Vector2 outside{100.0f, 100.0f};
    struct Device {
        const char* name;
        std::function<void(Vector2)> down;
        std::function<void(Vector2)> move;
        std::function<void(Vector2)> up;
    };
    // Both devices run the same script. The finger keeps id 7 from down to up, since its moves and
    // its release have to belong to the touch that pressed.
    const Device devices[] = {
        {"mouse", [](Vector2 p) { Input::InjectPointerDown(p); }, [](Vector2 p) { Input::InjectMouseMove(p); },
         [](Vector2 p) { Input::InjectPointerUp(p); }},
        {"finger", [](Vector2 p) { Input::InjectTouchDown(7, p); }, [](Vector2 p) { Input::InjectTouchMove(7, p); },
         [](Vector2 p) { Input::InjectTouchUp(7, p); }},
    };
    for (const Device& device : devices) {
        SCOPED_TRACE(device.name);
        Frame([&] { device.down(inside); });
        EXPECT_EQ(Take(), Strings{"press"});
        EXPECT_TRUE(button->isPressed());
        Frame([] {});
        EXPECT_TRUE(Take().empty()) << "holding does not repeat the press";
        // Release comes before click, and the click needs the pointer to be over the button it
        // pressed. Every sequence here ends with the pointer up, so nothing stays held for the
        // next one or for the next device.
        Frame([&] { device.up(inside); });
        EXPECT_EQ(Take(), (Strings{"release", "click"}));
        EXPECT_FALSE(button->isPressed());

        // Released after sliding off the button: a release, no click.
        Frame([&] { device.down(inside); });
        Frame([&] { device.move(outside); });
        Frame([&] { device.up(outside); });
        EXPECT_EQ(Take(), (Strings{"press", "release"}));

        // Pressed elsewhere and released over it: nothing.
        Frame([&] { device.down(outside); });
        Frame([&] { device.move(inside); });
        Frame([&] { device.up(inside); });
        EXPECT_TRUE(Take().empty());

        // A tap that goes down and up between two frames still presses, releases and clicks.
        Frame([&] {
            device.down(inside);
            device.up(inside);
        });
        // An empty frame gives the UI a further pass before the journal is read. The check covers
        // both frames together and does not fix which of them reports the release.
        Frame([] {});
        EXPECT_EQ(Take(), (Strings{"press", "release", "click"}));
    }
}

TEST_F(PointerTest, TwoFingersHoldTwoButtonsAtOnce) {
    // The parent of the middle button is the canvas, so both buttons are siblings. An offset of
    // -500 puts the left one's centre at x 640 - 500 = 140, covering 40…240, well clear of the
    // other at 540…740.
    GameObject* left = GameObject::Create("Left", &button->transform().Parent()->gameObject().transform());
    auto* leftRect = left->AddComponent<RectTransform>();
    leftRect->anchoredPosition = {-500.0f, 0.0f};
    leftRect->sizeDelta = {200.0f, 100.0f};
    left->AddComponent<Image>();
    Button* leftButton = left->AddComponent<Button>();
    leftButton->onPress.AddListener([this] { journal.push_back("left press"); });
    leftButton->onRelease.AddListener([this] { journal.push_back("left release"); });

    Frame([] { Input::InjectTouchDown(1, {140.0f, 360.0f}); });
    Frame([] { Input::InjectTouchDown(2, {640.0f, 360.0f}); });
    EXPECT_TRUE(leftButton->isPressed());
    EXPECT_TRUE(button->isPressed());
    // Only finger 1 lifts, so only the button it pressed may let go. The middle button stays held
    // by finger 2, and no plain release entry appears in the journal.
    Frame([] { Input::InjectTouchUp(1, {140.0f, 360.0f}); });
    EXPECT_FALSE(leftButton->isPressed());
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(Take(), (Strings{"left press", "press", "left release"}));
}

TEST_F(PointerTest, SdlMouseAndFingerEventsReachTheButton) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 640;
    down.button.y = 360;
    // Copying the event keeps the same button and position, so the release falls where the press
    // did.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    Frame([&] { Input::HandleEvent(down); });
    Frame([&] { Input::HandleEvent(up); });
    EXPECT_EQ(Take(), (Strings{"press", "release", "click"}));

    // Fingers report positions as fractions of the window.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    // Half of 1280×720 is pixel (640, 360), the middle of the button. The same event is reused for
    // the lift, which keeps the finger id and the position.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    Frame([&] { Input::HandleEvent(finger); });
    finger.type = SDL_FINGERUP;
    Frame([&] { Input::HandleEvent(finger); });
    EXPECT_EQ(Take(), (Strings{"press", "release", "click"}));
}

TEST_F(PointerTest, ButtonUnderAnInactiveOrInvisibleGroupDoesNothing) {
    group->interactable = false;
    Frame([] { Input::InjectPointerDown({640.0f, 360.0f}); });
    Frame([] { Input::InjectPointerUp({640.0f, 360.0f}); });
    EXPECT_TRUE(Take().empty());
    // The button's own interactable flag is untouched; the group above it is enough to give it the
    // disabled tint.
    EXPECT_EQ(button->StateTint(), button->disabledColor);

    // Each blocking condition is undone before the next is set, so the three are tested one at a
    // time: a group that is not interactable, a group at alpha 0 and an inactive button.
    group->interactable = true;
    group->alpha = 0.0f;
    Frame([] { Input::InjectPointerDown({640.0f, 360.0f}); });
    Frame([] { Input::InjectPointerUp({640.0f, 360.0f}); });
    EXPECT_TRUE(Take().empty());

    group->alpha = 1.0f;
    button->gameObject().SetActive(false);
    Frame([] { Input::InjectPointerDown({640.0f, 360.0f}); });
    Frame([] { Input::InjectPointerUp({640.0f, 360.0f}); });
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerTest, DraggingTheShipPreviewReportsPressDragAndRelease) {
    GameObject* preview = GameObject::Create("CarRawImage", &button->transform().Parent()->gameObject().transform());
    auto* rect = preview->AddComponent<RectTransform>();
    // The preview's centre lies 250 above the canvas centre, at (640, 610), so it covers x
    // 490…790. The whole drag from 600 to 700 stays inside it and clear of the button, which ends
    // at canvas y 410.
    rect->anchoredPosition = {0.0f, 250.0f};
    rect->sizeDelta = {300.0f, 200.0f};
    preview->AddComponent<RawImage>();
    auto* trigger = preview->AddComponent<EventTrigger>();
    std::vector<float> xs;
    trigger->onPointerDown.AddListener([&](const PointerEventData& p) { xs.push_back(p.position.x); });
    float dragged = 0.0f;
    int begins = 0;
    int ends = 0;
    trigger->onBeginDrag.AddListener([&](const PointerEventData&) { ++begins; });
    trigger->onDrag.AddListener([&](const PointerEventData& p) { dragged += p.delta.x; });
    trigger->onEndDrag.AddListener([&](const PointerEventData&) { ++ends; });

    // Screen y 110 is canvas y 610, inside the preview (510…710).
    Frame([] { Input::InjectTouchDown(4, {600.0f, 110.0f}); });
    // Two pixels of travel stay below the drag threshold, while the 38 of the next move exceed it.
    Frame([] { Input::InjectTouchMove(4, {602.0f, 110.0f}); });
    EXPECT_EQ(begins, 0) << "a twitch is not a drag";
    Frame([] { Input::InjectTouchMove(4, {640.0f, 110.0f}); });
    Frame([] { Input::InjectTouchMove(4, {700.0f, 110.0f}); });
    Frame([] { Input::InjectTouchUp(4, {700.0f, 110.0f}); });
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_FLOAT_EQ(xs[0], 600.0f);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    // The move that starts the drag counts, but the twitch before it does not: (640 - 602) + (700
    // - 640) = 38 + 60 = 98, out of 100 pixels travelled.
    EXPECT_NEAR(dragged, 98.0f, 1e-3f) << "every movement after the drag began";
}

} // namespace
} // namespace engine
