/*
 * Exercises the input layer frame by frame: BeginFrame opens a frame, presses and releases follow
 * as SDL events or Inject calls, and the queries are read before the next BeginFrame. All of it
 * goes through the static state of Input, so every test starts from a reset. The recurring
 * question is how held, down and up behave when events share a frame, when several sources drive
 * one button and when focus is lost. Touches, the pointer, gamepads and the tilt emulated from
 * keys or a stick are checked through the same cycle.
 */
#include <engine/input/Input.h>
#include <engine/log/Log.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// Seconds passed to BeginFrame, one step at 60 frames per second; the tilt smoothing tests count
// on many such small steps.
constexpr float kFrame = 1.0f / 60.0f;

// Input has no instance to throw away, so held keys, touches, pads or a tilt override would carry
// over to the next test without a reset on both sides.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

// One reading of a button. A fresh press reads {true, true, false}, a continued hold {true, false,
// false} and a release {false, false, true}; all three are true when a held button is released and
// pressed again in one frame.
struct Edge {
    bool held;
    bool down;
    bool up;
};

// Uses non-fatal checks, so one call reports each of the three flags that differ, named by its
// label.
void ExpectEdge(const Edge& actual, const Edge& expected) {
    EXPECT_EQ(actual.held, expected.held) << "held";
    EXPECT_EQ(actual.down, expected.down) << "down";
    EXPECT_EQ(actual.up, expected.up) << "up";
}

Edge Fire1() {
    return {Input::GetButton("Fire1"), Input::GetButtonDown("Fire1"), Input::GetButtonUp("Fire1")};
}

// The event starts zeroed, so the fields not set here have a known value. A nonzero repeat marks
// SDL's auto-repeat of a key that is already down.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not in pixels.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// The last parameter is the device id; SDL_TOUCH_MOUSEID there marks a mouse event that SDL made
// from a finger.
SDL_Event MouseButtonEvent(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    return event;
}

} // namespace

TEST_F(InputTest, KeyEdgesLastOneFrameAndHeldLastsUntilRelease) {
    Input::BeginFrame(kFrame);
    Input::HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_LEFT));
    ExpectEdge(
        {Input::GetKey(KeyCode::LeftArrow), Input::GetKeyDown(KeyCode::LeftArrow), Input::GetKeyUp(KeyCode::LeftArrow)},
        {true, true, false});
    // Auto-repeat of a held key is not a new press.
    Input::BeginFrame(kFrame);
    Input::HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_LEFT, 1));
    ExpectEdge(
        {Input::GetKey(KeyCode::LeftArrow), Input::GetKeyDown(KeyCode::LeftArrow), Input::GetKeyUp(KeyCode::LeftArrow)},
        {true, false, false});
    Input::BeginFrame(kFrame);
    // The key went down in an earlier frame, so the release takes effect at once instead of being
    // queued.
    Input::HandleEvent(KeyEvent(SDL_KEYUP, SDLK_LEFT));
    ExpectEdge(
        {Input::GetKey(KeyCode::LeftArrow), Input::GetKeyDown(KeyCode::LeftArrow), Input::GetKeyUp(KeyCode::LeftArrow)},
        {false, false, true});
    Input::BeginFrame(kFrame);
    ExpectEdge(
        {Input::GetKey(KeyCode::LeftArrow), Input::GetKeyDown(KeyCode::LeftArrow), Input::GetKeyUp(KeyCode::LeftArrow)},
        {false, false, false});
    // Any SDL key can be named by its code.
    Input::HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_F5));
    // Key codes share SDL's numbering, so the cast and the named constant must find the same key.
    EXPECT_TRUE(Input::GetKeyDown(static_cast<KeyCode>(SDLK_F5)));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F5));
}

// A press shorter than a frame is queued: held (and "down") for the frame it began in, released in the next, so
// code that polls "held" (steering, boost, tap-through) sees it as well as code that waits for the edge.
TEST_F(InputTest, PressShorterThanAFrameIsHeldForOneFrameFromEverySource) {
    // Pairs each device's press and release with the query that reads it, so one sequence of
    // checks runs for all of them.
    struct Source {
        std::string name;
        std::function<void()> press;
        std::function<void()> release;
        std::function<Edge()> read;
    };
    const Source sources[] = {
        {"key", [] { Input::InjectKeyDown(KeyCode::W); }, [] { Input::InjectKeyUp(KeyCode::W); },
         [] {
             return Edge{Input::GetKey(KeyCode::W), Input::GetKeyDown(KeyCode::W), Input::GetKeyUp(KeyCode::W)};
         }},
        {"key through SDL events", [] { Input::HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_RETURN)); },
         [] { Input::HandleEvent(KeyEvent(SDL_KEYUP, SDLK_RETURN)); }, Fire1},
        {"mouse button",
         [] {
             Input::InjectMouseButtonDown(1, {4, 4});
         },
         [] {
             Input::InjectMouseButtonUp(1, {4, 4});
         },
         [] {
             return Edge{Input::GetMouseButton(1), Input::GetMouseButtonDown(1), Input::GetMouseButtonUp(1)};
         }},
        {"mouse pointer",
         [] {
             Input::InjectPointerDown({4, 4});
         },
         [] {
             Input::InjectPointerUp({4, 4});
         },
         [] {
             return Edge{Input::GetPointer(), Input::GetPointerDown(), Input::GetPointerUp()};
         }},
        {"finger",
         [] {
             Input::InjectTouchDown(9, {4, 4});
         },
         [] {
             Input::InjectTouchUp(9, {4, 4});
         },
         Fire1},
        {"gamepad button",
         [] {
             // The pad has to be connected first, and again for each run, because button events of
             // unknown pads are ignored.
             Input::InjectGamepadConnected(2);
             Input::InjectGamepadButton(2, GamepadButton::Start, true);
         },
         [] { Input::InjectGamepadButton(2, GamepadButton::Start, false); },
         [] {
             return Edge{Input::GetGamepadButton(GamepadButton::Start),
                         Input::GetGamepadButtonDown(GamepadButton::Start),
                         Input::GetGamepadButtonUp(GamepadButton::Start)};
         }},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        // Clears the previous row's state, such as a connected pad, before the next one runs.
        Input::Reset();
        Input::BeginFrame(kFrame);
        source.press();
        source.release();
        // Both events are already in, yet the button still reads as held: the release waits in the
        // queue.
        ExpectEdge(source.read(), {true, true, false});
        // Opening the next frame applies the waiting release, which gives the up edge here.
        Input::BeginFrame(kFrame);
        ExpectEdge(source.read(), {false, false, true});
        Input::BeginFrame(kFrame);
        ExpectEdge(source.read(), {false, false, false});
    }
}

TEST_F(InputTest, QueuedPressesAndReleasesKeepTheirOrder) {
    auto space = [] {
        return Edge{Input::GetKey(KeyCode::Space), Input::GetKeyDown(KeyCode::Space), Input::GetKeyUp(KeyCode::Space)};
    };
    // Two taps within one slow frame are two presses; other keys are not held back by them.
    Input::BeginFrame(kFrame);
    Input::InjectKeyDown(KeyCode::Space);
    Input::InjectKeyUp(KeyCode::Space);
    Input::InjectKeyDown(KeyCode::Space);
    Input::InjectKeyUp(KeyCode::Space);
    // Comes after four Space events of which three are still waiting, and must register at once,
    // which shows that the order is kept per key.
    Input::InjectKeyDown(KeyCode::A);
    ExpectEdge(space(), {true, true, false});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    // The next frame applies the first release and the second press together, so all flags are
    // true. The frame after that applies the second release, and then the queue is empty.
    const Edge later[] = {{true, true, true}, {false, false, true}, {false, false, false}};
    for (const Edge& expected : later) {
        Input::BeginFrame(kFrame);
        ExpectEdge(space(), expected);
    }
    // No release of A was injected, so it stays held through those frames.
    EXPECT_TRUE(Input::GetKey(KeyCode::A));

    // A held key released and pressed again within a frame stays held and shows both edges at once.
    Input::BeginFrame(kFrame);
    Input::InjectKeyUp(KeyCode::A);
    Input::InjectKeyDown(KeyCode::A);
    ExpectEdge({Input::GetKey(KeyCode::A), Input::GetKeyDown(KeyCode::A), Input::GetKeyUp(KeyCode::A)},
               {true, true, true});

    // Focus loss lets everything go at once, the queue included.
    Input::InjectKeyUp(KeyCode::A);
    Input::ReleaseAll();
    EXPECT_FALSE(Input::AnyKey());
    Input::BeginFrame(kFrame);
    // A leftover release would show up as an up edge in this frame.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
}

TEST_F(InputTest, Fire1FromEverySource) {
    struct Source {
        std::string name;
        std::function<void()> press;
        std::function<void()> release;
    };
    const Source sources[] = {
        {"mouse left button",
         [] {
             Input::InjectPointerDown({10, 10});
         },
         [] {
             Input::InjectPointerUp({10, 10});
         }},
        {"touch",
         [] {
             Input::InjectTouchDown(77, {5, 5});
         },
         [] {
             Input::InjectTouchUp(77, {5, 5});
         }},
        {"Space", [] { Input::InjectKeyDown(KeyCode::Space); }, [] { Input::InjectKeyUp(KeyCode::Space); }},
        {"Return", [] { Input::InjectKeyDown(KeyCode::Return); }, [] { Input::InjectKeyUp(KeyCode::Return); }},
        {"keypad Enter", [] { Input::InjectKeyDown(KeyCode::KeypadEnter); },
         [] { Input::InjectKeyUp(KeyCode::KeypadEnter); }},
        {"gamepad A",
         [] {
             Input::InjectGamepadConnected(3);
             Input::InjectGamepadButton(3, GamepadButton::A, true);
         },
         [] { Input::InjectGamepadButton(3, GamepadButton::A, false); }},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        Input::Reset();
        Input::BeginFrame(kFrame);
        // Shows that the reset left nothing held, so the press below is the cause of the edge.
        ExpectEdge(Fire1(), {false, false, false});
        source.press();
        ExpectEdge(Fire1(), {true, true, false});
        Input::BeginFrame(kFrame);
        ExpectEdge(Fire1(), {true, false, false});
        // The press was a frame ago, so this release shows immediately, unlike a tap within one
        // frame.
        source.release();
        ExpectEdge(Fire1(), {false, false, true});
        Input::BeginFrame(kFrame);
        ExpectEdge(Fire1(), {false, false, false});
    }
}

TEST_F(InputTest, Fire1StaysHeldWhileAnySourceIsHeld) {
    // Pressed before the frame begins, so BeginFrame uses up the down edge and leaves Space simply
    // held.
    Input::InjectKeyDown(KeyCode::Space);
    Input::BeginFrame(kFrame);
    Input::InjectPointerDown({1, 1});
    // The second source is not a second press.
    ExpectEdge(Fire1(), {true, false, false});
    Input::BeginFrame(kFrame);
    // The pointer is still down, so letting go of Space must not produce an up edge; that comes
    // with the last source released.
    Input::InjectKeyUp(KeyCode::Space);
    ExpectEdge(Fire1(), {true, false, false});
    Input::InjectPointerUp({1, 1});
    ExpectEdge(Fire1(), {false, false, true});
}

TEST_F(InputTest, UnknownButtonReadsFalseAndLogsOnce) {
    // Collects log messages from here on, so it must exist before the first query.
    LogCapture capture;
    EXPECT_FALSE(Input::GetButton("Jump"));
    // A second query for the same name through another function must not add a second message.
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_EQ(capture.Count(Log::Level::Error, "Input button not defined: Jump"), 1);
}

TEST_F(InputTest, CancelFromEscapeAndGamepadBack) {
    Input::InjectKeyDown(KeyCode::Escape);
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    // Released in the frame of its press, so the release is queued and takes effect with the next
    // BeginFrame. The Back press in that frame can then count as a new down edge.
    Input::InjectKeyUp(KeyCode::Escape);
    Input::BeginFrame(kFrame);
    Input::InjectGamepadConnected(1);
    Input::InjectGamepadButton(1, GamepadButton::Back, true);
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    EXPECT_FALSE(Input::GetButton("Fire1"));
}

TEST_F(InputTest, TouchesGetSmallIdsPhasesAndScreenPositions) {
    // Touch fractions are multiplied by this size: (0.25, 0.5) becomes (250, 250).
    Input::SetScreenSize(1000, 500);
    Input::BeginFrame(kFrame);
    Input::HandleEvent(FingerEvent(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    Input::HandleEvent(FingerEvent(SDL_FINGERDOWN, 42, 0.75f, 0.5f));
    ASSERT_EQ(Input::TouchCount(), 2);
    // The ids count up from 0 whatever numbers SDL uses for the fingers, here 9001 and 42.
    EXPECT_EQ(Input::Touches()[0].fingerId, 0);
    EXPECT_EQ(Input::Touches()[1].fingerId, 1);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(Input::Touches()[0].position, Vector2(250, 250));
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vector2(250, 250));

    Input::BeginFrame(kFrame);
    Input::HandleEvent(FingerEvent(SDL_FINGERMOTION, 42, 0.8f, 0.5f));
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::Touches()[1].phase, TouchPhase::Moved);
    // From 0.75 to 0.8 of a width of 1000 is a move of 50 pixels.
    EXPECT_EQ(Input::Touches()[1].deltaPosition, Vector2(50, 0));
    // The pointer follows the first finger down, not the one that moved.
    EXPECT_EQ(Input::PointerPosition(), Vector2(250, 250));

    // The first finger lifts: it is reported as ended for one frame, the pointer stays held by the
    // other finger and moves to it, and a new finger takes the freed id.
    Input::BeginFrame(kFrame);
    Input::HandleEvent(FingerEvent(SDL_FINGERUP, 9001, 0.25f, 0.5f));
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(Input::PointerPosition(), Vector2(800, 250));
    Input::BeginFrame(kFrame);
    // The ended touch was dropped when the frame began, which leaves finger 42 with id 1 as the
    // sole entry.
    ASSERT_EQ(Input::TouchCount(), 1);
    Input::HandleEvent(FingerEvent(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
    // The new finger is appended at index 1 but gets the free id 0, so a touch's index and its id
    // need not agree.
    EXPECT_EQ(Input::Touches()[1].fingerId, 0);

    Input::BeginFrame(kFrame);
    // The pointer reports its release only now, with the last finger gone.
    Input::HandleEvent(FingerEvent(SDL_FINGERUP, 42, 0.8f, 0.5f));
    Input::HandleEvent(FingerEvent(SDL_FINGERUP, 5, 0.1f, 0.1f));
    EXPECT_TRUE(Input::GetPointerUp());
    Input::BeginFrame(kFrame);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TapWithinOneFrameIsReportedAsBeganThenEnded) {
    Input::BeginFrame(kFrame);
    Input::InjectTouchDown(1, {10, 20});
    Input::InjectTouchUp(1, {10, 20});
    // The touch stays listed for two frames, so code that looks at phases sees both the start and
    // the end of the tap.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);
    ExpectEdge({Input::GetPointer(), Input::GetPointerDown(), Input::GetPointerUp()}, {true, true, false});
    Input::BeginFrame(kFrame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
    ExpectEdge({Input::GetPointer(), Input::GetPointerDown(), Input::GetPointerUp()}, {false, false, true});
    Input::BeginFrame(kFrame);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, MousePointerDragAndFingersReportedAsMouseAreIgnored) {
    Input::BeginFrame(kFrame);
    Input::HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 40));
    ASSERT_EQ(Input::Pointers().size(), 1u);
    // The mouse appears among the pointers under a fixed id of its own, although it is not counted
    // as a touch.
    EXPECT_EQ(Input::Pointers()[0].id, Input::kMousePointerId);
    EXPECT_EQ(Input::Pointers()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Input::BeginFrame(kFrame);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 130;
    motion.motion.y = 40;
    Input::HandleEvent(motion);
    // The press was at x = 100 and the motion ends at 130, so the pointer moved by 30.
    EXPECT_EQ(Input::PointerDelta(), Vector2(30, 0));
    EXPECT_EQ(Input::Pointers()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(Input::MousePosition(), Vector2(130, 40));

    // SDL echoes fingers as a mouse too; those copies must not press the mouse a second time.
    Input::HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // A real mouse release still gets through after the ignored copy.
    Input::HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 40));
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, FocusLossReleasesEverythingHeld) {
    Input::InjectKeyDown(KeyCode::RightArrow);
    Input::InjectTouchDown(1, {1, 1});
    Input::BeginFrame(kFrame);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Input::HandleEvent(focus);
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    // Focus loss gives a proper up edge in the same frame, so code waiting for the release is not
    // left hanging.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    // Canceled rather than Ended lets a reader tell an interrupted touch from a finger lifted on
    // purpose.
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Canceled);
}

TEST_F(InputTest, EmulatedTiltLeansSmoothlyTowardTheHeldDirection) {
    // With no input, the emulated device lies flat and gravity points along -z.
    EXPECT_EQ(Input::Acceleration(), Vector3(0, 0, -1));
    Input::InjectKeyDown(KeyCode::RightArrow);
    float previous = 0.0f;
    // At most 120 frames, two seconds, for the lean to settle.
    for (int frame = 0; frame < 120; ++frame) {
        Input::BeginFrame(kFrame);
        float x = Input::Acceleration().x;
        // The lean must grow in every frame and never pass its limit; the fatal checks stop at the
        // first frame that breaks this.
        ASSERT_GT(x, previous) << "frame " << frame;
        ASSERT_LE(x, Input::kEmulatedTiltLean);
        if (frame == 0) {
            // One frame moves only part of the way: the lean is smoothed.
            EXPECT_LT(x, 0.25f * Input::kEmulatedTiltLean);
        }
        previous = x;
        // Close to the limit the remaining steps become too small for float, and the strict growth
        // check above would fail, so the loop ends here.
        if (x >= Input::kEmulatedTiltLean * 0.999f) {
            break;
        }
    }
    EXPECT_NEAR(Input::Acceleration().x, Input::kEmulatedTiltLean, 1e-3f);
    // Gravity stays one g.
    EXPECT_NEAR(Input::Acceleration().Magnitude(), 1.0f, 1e-5f);

    // Both directions cancel; the lean returns to the middle.
    Input::InjectKeyDown(KeyCode::A);
    // The right arrow is still held from before, so A as a left key balances it out.
    for (int frame = 0; frame < 120; ++frame) {
        Input::BeginFrame(kFrame);
    }
    EXPECT_NEAR(Input::Acceleration().x, 0.0f, 1e-3f);
}

TEST_F(InputTest, EmulatedTiltFromGamepadStickHasADeadZone) {
    Input::InjectGamepadConnected(7);
    // A deflection of 0.1 falls in the dead zone and gives no lean; full deflection reaches the
    // same limit as the keys, with its sign.
    const struct {
        float stick;
        float lean;
    } rows[] = {{0.1f, 0.0f}, {-1.0f, -Input::kEmulatedTiltLean}, {1.0f, Input::kEmulatedTiltLean}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stick);
        Input::InjectGamepadAxis(7, GamepadAxis::LeftX, row.stick);
        // Enough frames for the smoothed lean to settle, even across the whole range from full
        // left to full right.
        for (int frame = 0; frame < 200; ++frame) {
            Input::BeginFrame(kFrame);
        }
        EXPECT_NEAR(Input::Acceleration().x, row.lean, 1e-3f);
    }
    // A pad that disconnects stops steering.
    Input::InjectGamepadDisconnected(7);
    for (int frame = 0; frame < 200; ++frame) {
        Input::BeginFrame(kFrame);
    }
    EXPECT_NEAR(Input::Acceleration().x, 0.0f, 1e-3f);
}

TEST_F(InputTest, InjectedTiltOverridesTheEmulation) {
    Input::InjectKeyDown(KeyCode::LeftArrow);
    Input::SetAcceleration({0.3f, 0.1f, -0.9f});
    Input::BeginFrame(kFrame);
    // Compared exactly, because a tilt that was set is returned as it is, without smoothing or
    // scaling.
    EXPECT_EQ(Input::Acceleration(), Vector3(0.3f, 0.1f, -0.9f));
    Input::ClearAcceleration();
    // No frame begins after the override is cleared, so the emulation must already be leaning left
    // for the held key.
    EXPECT_LT(Input::Acceleration().x, 0.0f);
}

TEST_F(InputTest, GamepadsConnectAndReportButtonsAndAxesThroughControllerEvents) {
    Input::InjectGamepadConnected(11);
    Input::InjectGamepadConnected(12);
    EXPECT_EQ(Input::Gamepads(), (std::vector<int>{11, 12}));

    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = 12;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_X;
    Input::HandleEvent(button);
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::X));
    // Naming a pad limits the query to it; without an id, a button held on any connected pad
    // counts, as above.
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::X, 12));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::X, 11));

    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = 11;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The lowest value of SDL's signed 16-bit axis range, which must come out as exactly -1.
    axis.caxis.value = -32768;
    Input::HandleEvent(axis);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), -1.0f);

    // Events of a pad that is not connected are ignored.
    button.cbutton.which = 99;
    // A also drives Fire1, so an accepted event would be visible in the check below.
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Input::HandleEvent(button);
    EXPECT_FALSE(Input::GetButton("Fire1"));

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // X is still held on pad 12, so removing that pad must also let go of its button.
    removed.cdevice.which = 12;
    Input::HandleEvent(removed);
    EXPECT_EQ(Input::GamepadCount(), 1);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::X));
}

TEST_F(InputTest, ResizeEventsScaleLaterTouches) {
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For a size change, data1 carries the width and data2 the height.
    resize.window.data1 = 200;
    resize.window.data2 = 100;
    Input::HandleEvent(resize);
    EXPECT_EQ(Input::ScreenSize(), Vector2(200, 100));
    Input::HandleEvent(FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // Half of 200 × 100; the size used is the one from the event.
    EXPECT_EQ(Input::PointerPosition(), Vector2(100, 50));
}

TEST_F(InputTest, InitialiseWithoutDevicesIsHarmless) {
    Input::Initialise();
    Input::BeginFrame(kFrame);
    EXPECT_EQ(Input::GamepadCount(), 0);
    EXPECT_EQ(Input::Acceleration(), Vector3(0, 0, -1));
    Input::Shutdown();
}

TEST_F(InputTest, ATapCutShortByFocusLossIsCanceledNotEnded) {
    Input::BeginFrame(kFrame);
    Input::InjectTouchDown(1, {10, 20});
    // The touch began in this same frame, so Began has to be reported first and the cancellation
    // follows in the next frame.
    Input::ReleaseAll();
    Input::BeginFrame(kFrame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Canceled);
}
