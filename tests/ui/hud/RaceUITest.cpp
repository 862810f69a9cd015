/*
 * Drives the race HUD through injected input, simulated frames and direct calls to its setters,
 * then reads the widgets, accessors and stored preferences it leaves behind. Fixtures build the
 * HUD through RaceHudLayout::BuildRaceUI and run one frame before checking anything, so whatever
 * decides the starting state, such as an emulated tilt sensor, a stored preference or earlier menu
 * input, has to be in place before the build. Input that depends on press edges goes through
 * FrameWith, while lap timing goes through RunClock, which pairs frames with UpdateTime. Engine
 * input, preferences, signals and the time scale are reached through static calls and not through
 * the HUD object, so tests change them outside it.
 */
#include "HudFixture.h"

#include <engine/render/Camera.h>
#include <race/PickupDefinition.h>
#include <ui/hud/RaceHudLayout.h>
#include <ui/hud/RaceUI.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {
namespace {

using engine::Color;
using engine::Prefs;

// The suffix depends on the last two digits as well as the last one. 21 ends in 1 and gives
// "21st", but 111 leaves 11 after dividing by 100 and gives "111th", so a check for the values 11
// to 13 alone would fail the last two rows.
TEST(RaceUIFormat, PlacingStringsFollowTheLastDigitExceptTheTeens) {
    struct Row {
        int placing;
        const char* expected;
    };
    for (Row row : {Row{1, "1st"}, Row{2, "2nd"}, Row{3, "3rd"}, Row{4, "4th"}, Row{10, "10th"}, Row{11, "11th"},
                    Row{12, "12th"}, Row{13, "13th"}, Row{21, "21st"}, Row{22, "22nd"}, Row{100, "100th"},
                    Row{101, "101st"}, Row{111, "111th"}, Row{112, "112th"}}) {
        SCOPED_TRACE(row.placing);
        EXPECT_EQ(RaceUI::GetPlacingString(row.placing), row.expected);
    }
}

// Minutes are whole sixties and the rest is padded to two digits: 659.125 is 10 * 60 + 59.125,
// hence "10:59.125". The 60.0 row guards the carry, which must give "1:00.000" and not "0:60.000".
// The inputs are exactly representable as floats, so the thousandths don't hinge on rounding.
TEST(RaceUIFormat, LapTimesShowUnpaddedMinutesTwoDigitSecondsAndThousandths) {
    struct Row {
        float seconds;
        const char* expected;
    };
    for (Row row : {Row{0.0f, "0:00.000"}, Row{75.5f, "1:15.500"}, Row{60.0f, "1:00.000"}, Row{9.25f, "0:09.250"},
                    Row{659.125f, "10:59.125"}}) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(RaceUI::GetFormattedLapTime(row.seconds), row.expected);
    }
}

// Runs the HUD without emulating a tilt sensor, unlike PhoneRaceUITest. The fixture keeps a
// reference to the HUD that the layout built, and the frame in the constructor lets it settle
// before a test body starts.
class RaceUITest : public testing::HudFixture {
protected:
    RaceUITest() : hud(RaceHudLayout::BuildRaceUI()) { Frames(1); }

    // One frame in which `input` happens, after the frame's input edges were cleared.
    template <typename Input>
    void FrameWith(Input input) {
        // Clearing must come before the injection, or the new press would lose its edge before the
        // HUD's frame could see it. The same step length goes to both the input and the loop.
        engine::Input::BeginFrame(1.0f / 60.0f);
        input();
        loop.RunFrame(1.0f / 60.0f);
    }

    // Frames of `seconds` with the race controller's per-frame clock call, driven directly.
    void RunClock(float seconds) {
        // Adding a half rounds to the nearest frame. 1.8 s is meant to be 108 frames, and a float
        // product a hair below 108 would otherwise be cut to 107.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            Frames(1);
            // Called once after each frame, so the lap clock advances by that frame's time. 120
            // rounds make a lap of about 2 s.
            hud.UpdateTime();
        }
    }

    RaceUI& hud;
};

// The HUD on a phone: a tilt sensor is there, so the pause panel offers BUTTONS or TILT.
class PhoneRaceUITest : public testing::HudFixture {
protected:
    PhoneRaceUITest() : hud(BuildOnPhone()) { Frames(1); }
    // Static because it runs in the initializer list, before the fixture is complete. The sensor
    // has to be switched on before the build, since the HUD picks its control mode at the start.
    static RaceUI& BuildOnPhone() {
        engine::Input::SetTiltSensorEmulated(true);
        return RaceHudLayout::BuildRaceUI();
    }

    RaceUI& hud;
};

TEST_F(PhoneRaceUITest, StartsInButtonModeAndStoresTheChoiceWhenNoneWasMade) {
    EXPECT_TRUE(hud.IsButtonMode());
    // Checking the key first proves that the 0 read next was stored, and is not a fallback for a
    // missing key. 0 stands for buttons and 1 for tilt.
    ASSERT_TRUE(Prefs::HasKey("tilt_control"));
    EXPECT_EQ(Prefs::GetInt("tilt_control"), 0);
    EXPECT_TRUE(hud.ButtonControlContainer->activeSelf());
    EXPECT_TRUE(hud.TouchControls->activeSelf()) << "a phone shows its controls before the first touch";
    EXPECT_EQ(hud.CountdownText->text, "3");
    EXPECT_EQ(hud.LapCount->text, "Lap 1");
    EXPECT_FALSE(hud.FinalPlacingHolder->activeSelf());
    EXPECT_FALSE(hud.PausedMessage->activeSelf());
}

// Selecting a mode updates the mode flag, the button container, the stored preference and the
// highlight together. The highlight is compared with the chosen graphic's own position, so the
// test holds if the layout moves.
TEST_F(PhoneRaceUITest, TiltChoiceHidesTheButtonsAndMovesTheHighlight) {
    hud.TiltControlsSelected();
    EXPECT_FALSE(hud.IsButtonMode());
    EXPECT_FALSE(hud.ButtonControlContainer->activeSelf());
    EXPECT_EQ(Prefs::GetInt("tilt_control"), 1);
    EXPECT_EQ(hud.ControlHighlight->anchoredPosition, hud.TiltControlGraphic->anchoredPosition);
    hud.ButtonControlsSelected();
    EXPECT_EQ(hud.ControlHighlight->anchoredPosition, hud.ButtonControlGraphic->anchoredPosition);
}

// Holding a button adds 0.1 per frame up to a limit of 1: three frames give 0.3, and twenty more
// would overshoot without the clamp. After release the value halves per frame, 1 to 0.5 to 0.25,
// so it eases back instead of snapping to zero.
TEST_F(RaceUITest, SteeringRampsPerFrameAndHalvesWhenReleased) {
    hud.OnRightButtonDown();
    Frames(3);
    EXPECT_NEAR(hud.GetTurnDirection(), 0.3f, 1e-5f);
    Frames(20);
    EXPECT_FLOAT_EQ(hud.GetTurnDirection(), 1.0f);
    hud.OnRightButtonUp();
    Frames(1);
    EXPECT_FLOAT_EQ(hud.GetTurnDirection(), 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(hud.GetTurnDirection(), 0.25f);
}

TEST_F(RaceUITest, BothButtonsHoldTheSteeringAndFireOnceWhenTheSecondGoesDown) {
    int fired = 0;
    hud.WeaponFired.AddListener([&fired] { ++fired; });
    hud.OnLeftButtonDown();
    Frames(2);
    // Two frames of left steering have built up about -0.2. With both buttons down the value must
    // neither grow nor decay, so it is compared again after ten frames.
    float held = hud.GetTurnDirection();
    EXPECT_EQ(fired, 0);
    hud.OnRightButtonDown();
    // No frame has run since the press, so the shot comes from the button handler itself. The ten
    // frames that follow must not add another, which makes it one shot per press and not one per
    // frame held.
    EXPECT_EQ(fired, 1);
    Frames(10);
    EXPECT_FLOAT_EQ(hud.GetTurnDirection(), held);
    EXPECT_EQ(fired, 1);
    // Left is still held, so releasing and pressing right again completes the pair a second time
    // and fires a second shot.
    hud.OnRightButtonUp();
    hud.OnRightButtonDown();
    EXPECT_EQ(fired, 2);
}

TEST_F(RaceUITest, KeysPressTheSameButtons) {
    int fired = 0;
    hud.WeaponFired.AddListener([&fired] { ++fired; });
    engine::Input::InjectKeyDown(engine::KeyCode::LeftArrow);
    Frames(2);
    EXPECT_TRUE(hud.IsLeftDown());
    EXPECT_LT(hud.GetTurnDirection(), 0.0f);
    // D counts as the right button. With the left arrow still down, this makes the two-button
    // chord and fires, just as the on-screen buttons do, while W boosts independently.
    engine::Input::InjectKeyDown(engine::KeyCode::D);
    engine::Input::InjectKeyDown(engine::KeyCode::W);
    Frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(hud.IsBoosting());
    engine::Input::InjectKeyUp(engine::KeyCode::LeftArrow);
    engine::Input::InjectKeyUp(engine::KeyCode::D);
    engine::Input::InjectKeyUp(engine::KeyCode::W);
    Frames(1);
    EXPECT_FALSE(hud.IsLeftDown());
    EXPECT_FALSE(hud.IsRightDown());
    EXPECT_FALSE(hud.IsBoosting());
}

// Visibility and input are separate: the keys steer and boost while the touch controls are hidden.
// The first pointer press during the race reveals them, and later key use does not hide them
// again.
TEST_F(RaceUITest, OnADesktopTheTouchControlsComeUpWithTheFirstClickAndStay) {
    EXPECT_FALSE(hud.TouchControls->activeSelf()) << "nothing has touched the mouse yet";
    engine::Input::InjectKeyDown(engine::KeyCode::UpArrow);
    Frames(2);
    EXPECT_TRUE(hud.IsBoosting()) << "keys drive the race with the controls hidden";
    EXPECT_FALSE(hud.TouchControls->activeSelf());
    engine::Input::InjectKeyUp(engine::KeyCode::UpArrow);
    Frames(1);

    FrameWith([] { engine::Input::InjectPointerDown({640.0f, 360.0f}); });
    EXPECT_TRUE(hud.TouchControls->activeSelf()) << "the click's own frame brings them up";
    FrameWith([] { engine::Input::InjectPointerUp({640.0f, 360.0f}); });
    engine::Input::InjectKeyDown(engine::KeyCode::LeftArrow);
    Frames(2);
    EXPECT_TRUE(hud.TouchControls->activeSelf()) << "going back to the keys keeps them for the race";
    EXPECT_TRUE(hud.ButtonControlContainer->activeSelf());
}

TEST_F(RaceUITest, AClickOnThePickupSlotFiresForAMouseThatCannotHoldBothArrows) {
    int fired = 0;
    hud.WeaponFired.AddListener([&fired] { ++fired; });
    engine::Transform* slot = hud.transform().Find("PickupSlot");
    ASSERT_NE(slot, nullptr);
    ui.ProcessInput(); // lays the HUD out
    // Corners 0 and 2 are diagonal opposites, so their mean is the centre of the slot. Subtracting
    // the height from 720 flips the axis: a centre at UI height 100 is injected at y 620.
    auto corners = slot->gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners();
    // Input counts y from the top, the UI from the bottom.
    engine::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, 720.0f - (corners[0].y + corners[2].y) / 2.0f};
    FrameWith([&] { engine::Input::InjectPointerDown(centre); });
    // Press and release are processed in separate passes, so the UI sees a complete click on the
    // slot. Skipping either pass would leave it with half a click.
    ui.ProcessInput();
    FrameWith([&] { engine::Input::InjectPointerUp(centre); });
    ui.ProcessInput();
    EXPECT_EQ(fired, 1);
}

// A race entered from the menus: what the player last used there decides how the race starts.
class DesktopTouchControlsTest : public testing::HudFixture {
protected:
    // Gives each menu input its own input frame, in list order, and builds the HUD afterwards. The
    // order matters because the device used last decides whether the touch controls start visible.
    RaceUI& RaceAfter(const std::vector<std::function<void()>>& menuInput) {
        for (const std::function<void()>& input : menuInput) {
            engine::Input::BeginFrame(1.0f / 60.0f);
            input();
        }
        RaceUI& hud = RaceHudLayout::BuildRaceUI();
        Frames(1);
        return hud;
    }
    // Press and release fall in the same input frame, so nothing is still held when the race HUD
    // is built.
    static void Click() {
        engine::Input::InjectPointerDown({100.0f, 100.0f});
        engine::Input::InjectPointerUp({100.0f, 100.0f});
    }
    static void Key() {
        engine::Input::InjectKeyDown(engine::KeyCode::Return);
        engine::Input::InjectKeyUp(engine::KeyCode::Return);
    }
};

TEST_F(DesktopTouchControlsTest, AMouseInTheMenusShowsThemAtTheStart) {
    EXPECT_TRUE(RaceAfter({Key, Click}).TouchControls->activeSelf());
}

// The same two inputs as in the test above, in reverse order. This shows that the latest device
// counts, and not whether a mouse was ever used.
TEST_F(DesktopTouchControlsTest, KeysAfterTheMouseInTheMenusHideThemAtTheStart) {
    EXPECT_FALSE(RaceAfter({Click, Key}).TouchControls->activeSelf());
}

// SetLapCount takes the number of finished laps, so the label reads one higher. The laps here last
// 2, 3, 1 and 1.5 s; with three slots the 2 s lap drops out and 1.5, 1 and 3 remain. A colour is
// judged against the best time when the lap ended: 3 loses to 2, 1 beats 2, and 1.5 loses to 1.
TEST_F(RaceUITest, LapListKeepsTheLastThreeNewestFirstColouredByBestLap) {
    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    for (auto* label : hud.PrevLapTimers) {
        EXPECT_FALSE(label->gameObject().activeSelf());
    }
    auto run = [this](float seconds) { RunClock(seconds); };
    run(2.0f);
    hud.SetLapCount(1);
    EXPECT_EQ(hud.LapCount->text, "Lap 2");
    EXPECT_FLOAT_EQ(hud.lapTime(), 0.0f);
    EXPECT_TRUE(hud.PrevLapTimers[0]->gameObject().activeSelf());
    EXPECT_EQ(hud.PrevLapTimers[0]->color, green) << "the first lap is always a best lap";
    EXPECT_FALSE(hud.PrevLapTimers[1]->gameObject().activeSelf());
    run(3.0f);
    hud.SetLapCount(2);
    run(1.0f);
    hud.SetLapCount(3);
    // Repeating a count must change nothing. If it were taken as another lap, a lap of 0 s would
    // enter the list and become an unbeatable best.
    hud.SetLapCount(3);
    run(1.5f);
    hud.SetLapCount(4);
    ASSERT_EQ(hud.prevLapTimes().size(), 3u);
    EXPECT_EQ(hud.PrevLapTimers[0]->text, "0:01.500");
    EXPECT_NEAR(hud.prevLapTimes()[0].RawLapTime, 1.5f, 1e-3f);
    EXPECT_NEAR(hud.prevLapTimes()[1].RawLapTime, 1.0f, 1e-3f);
    EXPECT_NEAR(hud.prevLapTimes()[2].RawLapTime, 3.0f, 1e-3f);
    EXPECT_EQ(hud.PrevLapTimers[0]->color, red);
    EXPECT_EQ(hud.PrevLapTimers[1]->color, green);
    EXPECT_EQ(hud.PrevLapTimers[2]->color, red);
    EXPECT_EQ(hud.LapCount->text, "Lap 5");
}

// The HUD's own clock runs on frame time; the race times laps in fixed steps, which the records keep. Whichever
// reaches the HUD first, the lap slot ends up showing the timed lap, and its colour is judged on that time.
TEST_F(RaceUITest, LapSlotsShowTheLapAsTheRaceTimedIt) {
    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    auto run = [this](float seconds) { RunClock(seconds); };
    run(2.0f);
    hud.SetLapCount(1);
    hud.SetTimedLap(1, 1.9496f); // after the HUD saw the lap end
    // The raw time stays unrounded: 1.950 would miss this tolerance by being 0.0004 away. Only the
    // text is rounded to the millisecond, and to the nearest one, since cutting off would show
    // 1.949.
    EXPECT_NEAR(hud.prevLapTimes()[0].RawLapTime, 1.9496f, 1e-4f);
    EXPECT_EQ(hud.PrevLapTimers[0]->text, "0:01.950") << "to the millisecond, as the lap records keep it";

    run(2.0f);
    // The timed lap arrives while lap 2 is still running on the HUD. It has to be kept until
    // SetLapCount(2) closes that lap, and then used in place of the 2.0 s on the frame clock.
    hud.SetTimedLap(2, 1.9f); // before it
    hud.SetLapCount(2);
    EXPECT_NEAR(hud.prevLapTimes()[0].RawLapTime, 1.9f, 1e-4f);
    EXPECT_EQ(hud.PrevLapTimers[0]->color, green) << "1.9 beats the timed 1.95, though the frame clock read 2.0";

    run(1.8f);
    hud.SetLapCount(3);
    EXPECT_EQ(hud.PrevLapTimers[0]->color, green) << "on the frame clock the lap looks the best";
    // The provisional 1.8 had beaten 1.9. The timed 1.93 must undo that fully, both in the slot's
    // colour and in the best time, which goes back to 1.9; otherwise later laps would be judged
    // against a time nobody drove.
    hud.SetTimedLap(3, 1.93f);
    EXPECT_EQ(hud.PrevLapTimers[0]->color, red) << "timed, the lap is slower than the best";
    EXPECT_NEAR(hud.bestLapTime(), 1.9f, 1e-4f);
}

TEST_F(RaceUITest, TheLapThatCrossesTheLineJoinsTheListAndTheLabelStaysOnTheLastLap) {
    auto run = [this](float seconds) { RunClock(seconds); };
    run(2.0f);
    hud.SetLapCount(1);
    run(1.5f);
    // The finish of a two-lap race, as the race controller calls it; its timed lap comes after.
    hud.SetLapCount(1);
    // Takes the number of the last lap and closes it, which SetLapCount(1) could not do because
    // that count was already set. The label stays at "Lap 2" instead of moving on to a third lap.
    hud.SetFinalLap(2);
    hud.SetTimedLap(2, 1.48f);
    hud.SetFinalLap(2);
    EXPECT_EQ(hud.LapCount->text, "Lap 2");
    EXPECT_EQ(hud.LapTime->text, "0:01.480") << "the stopped clock shows the last lap as the list does";
    EXPECT_NEAR(hud.prevLapTimes()[0].RawLapTime, 1.48f, 1e-4f);
    EXPECT_NEAR(hud.prevLapTimes()[1].RawLapTime, 2.0f, 1e-3f);
    // The list has an entry here even though only two laps were driven, so HasBeenSet is what
    // tells an empty slot from a recorded one.
    EXPECT_FALSE(hud.prevLapTimes()[2].HasBeenSet) << "the finish adds one slot, however often it is called";
    EXPECT_NEAR(hud.bestLapTime(), 1.48f, 1e-4f);
}

// The number doubles as the index into CountdownColors, with 0 shown as "Go!". -1 has no colour
// and hides the label.
TEST_F(RaceUITest, CountdownShowsNumbersThenGoThenHides) {
    hud.SetCountdownText(2);
    EXPECT_EQ(hud.CountdownText->text, "2");
    EXPECT_EQ(hud.CountdownText->color, hud.CountdownColors[2]);
    hud.SetCountdownText(0);
    EXPECT_EQ(hud.CountdownText->text, "Go!");
    EXPECT_EQ(hud.CountdownText->color, hud.CountdownColors[0]);
    hud.SetCountdownText(-1);
    EXPECT_FALSE(hud.CountdownText->gameObject().activeSelf());
}

// The readout is six times the velocity, padded to at least three digits: 12.4 gives 74.4 and
// shows "074", while 1000 shows "6000" uncut. The bar aims at velocity / 400 and covers a fifth of
// the remaining gap per call, so the first call reaches 0.031 * 0.2 = 0.0062.
TEST_F(RaceUITest, SpeedReadoutAndSmoothedBar) {
    hud.SetVelocity(12.4f);
    EXPECT_EQ(hud.velocityText->text, "074");
    EXPECT_NEAR(hud.SpeedTintImage->fillAmount, 12.4f / 400.0f * 0.2f, 1e-6f);
    // 1000 / 400 would be 2.5, so the target has to be capped at a full bar. After 200 calls the
    // remaining gap is 0.8 to the power of 200, far below the tolerance.
    for (int i = 0; i < 200; ++i) {
        hud.SetVelocity(1000.0f);
    }
    EXPECT_EQ(hud.velocityText->text, "6000");
    EXPECT_NEAR(hud.SpeedTintImage->fillAmount, 1.0f, 1e-4f);
    // The smoothed fill only ever approaches a full bar, so the top colour band is the one below the last.
    EXPECT_EQ(hud.SpeedTintImage->color, hud.SpeedColors[hud.SpeedColors.size() - 2]);
    for (int i = 0; i < 200; ++i) {
        hud.SetVelocity(0.0f);
    }
    EXPECT_EQ(hud.SpeedTintImage->color, hud.SpeedColors.front());
}

TEST_F(RaceUITest, PositionAndShipCount) {
    // The position counts from zero and is shown one higher, while the number of ships is shown as
    // given.
    hud.SetPosition(2, 8);
    EXPECT_EQ(hud.Position->text, "3");
    EXPECT_EQ(hud.TotalCars->text, "/8");
    hud.SetLapTotalLapCount(3);
    EXPECT_EQ(hud.LapLabel->text, "/3");
}

TEST_F(RaceUITest, PickupIconsFollowTheSlot) {
    using Type = race::PickupDefinition::PickupType;
    engine::Signals::Get<race::PickupChangedSignal>().Dispatch(race::PickupDefinition(Type::Cannon));
    EXPECT_FALSE(hud.BoostIcon->activeSelf());
    EXPECT_TRUE(hud.CannonIcon->activeSelf());
    EXPECT_FALSE(hud.BombIcon->activeSelf());
    engine::Signals::Get<race::PickupChangedSignal>().Dispatch(race::PickupDefinition(Type::Bomb));
    EXPECT_FALSE(hud.CannonIcon->activeSelf());
    EXPECT_TRUE(hud.BombIcon->activeSelf());
    // An empty optional means the slot holds no pickup, so the last icon has to go without another
    // replacing it.
    engine::Signals::Get<race::PickupChangedSignal>().Dispatch(std::nullopt);
    EXPECT_FALSE(hud.BombIcon->activeSelf());
}

// The pointer stays down from the first second until after the lock ends, which separates a held
// press from a new one. Only a press that begins after the lock calls the results, and a further
// tap a second later must not call them again.
TEST_F(RaceUITest, FinalBannerIgnoresTapsForASecondThenCallsTheResultsOnce) {
    int skipped = 0;
    hud.SetOnResultsSkipped([&skipped] { ++skipped; });
    hud.SetFinalPosition(0, 8);
    EXPECT_TRUE(hud.FinalPlacingHolder->activeSelf());
    EXPECT_EQ(hud.FinalPlacingText->text, "1st Place!");
    EXPECT_EQ(hud.Position->text, "1");
    const engine::Vector2 middle{640.0f, 360.0f};
    FrameWith([&] { engine::Input::InjectPointerDown(middle); });
    Seconds(1.5f);
    EXPECT_EQ(skipped, 0) << "a press begun during the first second does not count once it is over";
    FrameWith([&] { engine::Input::InjectPointerUp(middle); });
    FrameWith([&] { engine::Input::InjectPointerDown(middle); });
    EXPECT_EQ(skipped, 1) << "a fresh tap afterwards does";
    Seconds(1.0f);
    FrameWith([&] { engine::Input::InjectPointerUp(middle); });
    FrameWith([&] { engine::Input::InjectPointerDown(middle); });
    EXPECT_EQ(skipped, 1) << "the results are called once only";
}

TEST_F(RaceUITest, FinalBannerTakesAFreshPadPressNotBoostStillHeldOverTheLine) {
    int skipped = 0;
    hud.SetOnResultsSkipped([&skipped] { ++skipped; });
    constexpr int pad = 3;
    engine::Input::InjectGamepadConnected(pad);
    // Returns a callable that FrameWith can run between clearing the edges and running the frame.
    // The pad number is a compile-time constant, so the lambdas need no capture for it.
    auto buttonA = [](bool down) {
        return [down] { engine::Input::InjectGamepadButton(pad, engine::GamepadButton::A, down); };
    };
    // Gamepad A is both boost and "Fire1": the player holds it over the line.
    FrameWith(buttonA(true));
    hud.SetFinalPosition(3, 8);
    Seconds(2.0f);
    // gameOver being true proves that the one-second lock has ended. The zero count after it is
    // therefore due to the button being held, and not to the lock.
    EXPECT_TRUE(hud.gameOver());
    EXPECT_EQ(skipped, 0) << "boost still held is no press";
    FrameWith(buttonA(false));
    FrameWith(buttonA(true));
    EXPECT_EQ(skipped, 1) << "pressed again";
}

TEST_F(RaceUITest, PauseStopsGameTimeAndTheBannerLockWaitsForIt) {
    int skipped = 0;
    hud.SetOnResultsSkipped([&skipped] { ++skipped; });
    hud.SetFinalPosition(3, 8);
    EXPECT_EQ(hud.FinalPlacingText->text, "4th Place!");
    hud.TogglePause();
    EXPECT_TRUE(hud.PausedMessage->activeSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // Two seconds of frames pass with the time scale at 0, so the lock makes no progress. After
    // resuming, 1.2 s is enough to outlast the full second.
    Seconds(2.0f);
    EXPECT_FALSE(hud.gameOver());
    hud.TogglePause();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Seconds(1.2f);
    EXPECT_TRUE(hud.gameOver());
}

TEST_F(RaceUITest, AudioToggleStoresTheSwitch) {
    hud.ToggleAudioOn();
    EXPECT_FALSE(hud.IsAudioOn());
    EXPECT_FALSE(hud.AudioOnIdon->activeSelf());
    // The default of -1 keeps a missing key from passing as a stored 0.
    EXPECT_EQ(Prefs::GetInt("audio_on", -1), 0);
    hud.ToggleAudioOn();
    EXPECT_EQ(Prefs::GetInt("audio_on", -1), 1);
}

TEST_F(RaceUITest, WithoutATiltSensorTheArrowsStayAndNoTiltIsOffered) {
    EXPECT_TRUE(hud.IsButtonMode());
    EXPECT_TRUE(hud.ButtonControlContainer->activeSelf());
    EXPECT_FALSE(hud.ControlChoice->activeSelf());
    EXPECT_FALSE(Prefs::HasKey("tilt_control")) << "a choice made on a phone is not overwritten";
    // Without a sensor the call must neither show the hint nor count it as seen, so the counter
    // key is never created.
    hud.ShowTiltIcon();
    EXPECT_FALSE(hud.TiltImage->activeSelf());
    EXPECT_FALSE(Prefs::HasKey("num_time_tilt_seen"));
}

// A profile copied from a phone on which TILT was chosen, opened on a desktop.
class TiltChosenOnAPhoneTest : public testing::HudFixture {
protected:
    TiltChosenOnAPhoneTest() : hud(Build()) { Frames(1); }
    // The tilt choice has to be stored before the build, so that the HUD meets it at start-up as
    // it would in a copied profile.
    static RaceUI& Build() {
        Prefs::SetInt("tilt_control", 1);
        return RaceHudLayout::BuildRaceUI();
    }

    RaceUI& hud;
};

// The fallback to buttons applies to the running HUD only. The stored 1 is left alone, so the
// profile still holds the tilt choice.
TEST_F(TiltChosenOnAPhoneTest, TheDesktopStillSteersByTheArrowsAndKeepsTheChoice) {
    EXPECT_TRUE(hud.IsButtonMode());
    EXPECT_TRUE(hud.ButtonControlContainer->activeSelf());
    EXPECT_EQ(Prefs::GetInt("tilt_control"), 1);
}

// The counter goes up when the hint is shown. 2.2 s leaves a small margin over the two seconds of
// display, and writing 3 directly puts the counter at its limit, where a further call shows
// nothing.
TEST_F(PhoneRaceUITest, TiltHintShowsForTwoSecondsWhileSeenFewerThanThreeTimes) {
    hud.ShowTiltIcon();
    EXPECT_TRUE(hud.TiltImage->activeSelf());
    EXPECT_EQ(Prefs::GetInt("num_time_tilt_seen"), 1);
    Seconds(2.2f);
    EXPECT_FALSE(hud.TiltImage->activeSelf());
    Prefs::SetInt("num_time_tilt_seen", 3);
    hud.ShowTiltIcon();
    EXPECT_FALSE(hud.TiltImage->activeSelf());
}

TEST_F(RaceUITest, MarkersGoOverAiShipsAheadOfThePlayerOnly) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    using Ship = RaceUI::MarkerShip;
    const engine::Vector3 forward{0.0f, 0.0f, 1.0f};
    // Race order: an AI ship ahead, the player, an AI ship behind, and an AI ship level but in front
    // of the camera's eye line off to the side.
    std::vector<Ship> ships{Ship{{0.0f, 0.0f, 30.0f}, forward, false}, Ship{{0.0f, 0.0f, 10.0f}, forward, true},
                            Ship{{0.0f, 0.0f, 5.0f}, forward, false}};
    // Ships are passed in race order, and the label is the ship's place in that order, counted
    // from 1. The player and the ship behind get no marker, so the one ship ahead takes marker 0
    // and the rest are switched off.
    hud.PlacePositionMarkers(ships, *camera);
    EXPECT_TRUE(hud.PositionMarkers[0]->gameObject().activeSelf());
    EXPECT_FALSE(hud.PositionMarkers[1]->gameObject().activeSelf());
    EXPECT_FALSE(hud.PositionMarkers[2]->gameObject().activeSelf());
    EXPECT_FALSE(hud.PositionMarkers[3]->gameObject().activeSelf());
    engine::Vector3 screen = camera->WorldToScreenPoint(ships[0].position);
    EXPECT_NEAR(hud.PositionMarkers[0]->anchoredPosition.x, screen.x, 1e-3f);
    EXPECT_NEAR(hud.PositionMarkers[0]->anchoredPosition.y, screen.y, 1e-3f);
    EXPECT_EQ(hud.PositionMarkers[0]->GetComponent<engine::Text>()->text, "1");
}

// A field of 100 in a line, the player last: labels go over the nearest ships ahead only, each with its
// own position, fading with distance, and none far down the track.
TEST_F(RaceUITest, InALargeFieldOnlyTheNearestShipsAheadCarryLabels) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    using Ship = RaceUI::MarkerShip;
    const engine::Vector3 forward{0.0f, 0.0f, 1.0f};
    std::vector<Ship> ships;
    // Index 0 is the leader at 495 units and index 98 the nearest ship at 5, so index k holds
    // place k + 1.
    for (int k = 0; k < 99; ++k) {
        // Race order: the leader furthest ahead, 5 apart.
        ships.push_back(Ship{{0.0f, 0.0f, 5.0f * static_cast<float>(99 - k)}, forward, false});
    }
    ships.push_back(Ship{{0.0f, 0.0f, 0.0f}, forward, true});
    hud.PlacePositionMarkers(ships, *camera);
    std::vector<int> labelled;
    // Starts above any valid alpha, so the first and nearest label passes the comparison.
    float lastAlpha = 2.0f;
    for (engine::RectTransform* marker : hud.PositionMarkers) {
        if (!marker->gameObject().activeSelf()) {
            continue;
        }
        const engine::Text& label = *marker->GetComponent<engine::Text>();
        labelled.push_back(std::stoi(label.text));
        EXPECT_LE(label.color.a, lastAlpha) << "nearer labels are never fainter";
        lastAlpha = label.color.a;
    }
    // Stops the test on a wrong count, because front() and back() below need a list that isn't
    // empty.
    ASSERT_EQ(labelled.size(), static_cast<std::size_t>(RaceUI::kMaxPositionMarkers));
    // The nearest ship ahead is 99th, 5 units away: its label shows its place at full strength.
    EXPECT_EQ(labelled.front(), 99);
    // The labels cover consecutive places counting down from 99. With five markers, for example,
    // the last would be 99 - 5 + 1 = 95.
    EXPECT_EQ(labelled.back(), 99 - RaceUI::kMaxPositionMarkers + 1);
    EXPECT_EQ(hud.PositionMarkers[0]->GetComponent<engine::Text>()->color.a, 1.0f);

    // Spread out, ships beyond the range get no label and the far ones fade.
    for (int k = 0; k < 99; ++k) {
        // Only the distances change, to multiples of 40. The same markers are reused, so the
        // second placement also has to switch off those that no longer have a ship in range.
        ships[static_cast<std::size_t>(k)].position.z = 40.0f * static_cast<float>(99 - k);
    }
    hud.PlacePositionMarkers(ships, *camera);
    int active = 0;
    for (engine::RectTransform* marker : hud.PositionMarkers) {
        active += marker->gameObject().activeSelf() ? 1 : 0;
    }
    // 40, 80, 120 and 160 units ahead; the fifth, at 200, is out of range.
    ASSERT_EQ(RaceUI::kMarkerRange, 200.0f);
    EXPECT_EQ(active, 4);
    // Markers are filled from the front, nearest ship first, so the last active one belongs to the
    // ship 160 units away. At four fifths of the range its label must have faded below half
    // strength.
    const engine::Text& farthest =
        *hud.PositionMarkers[static_cast<std::size_t>(active - 1)]->GetComponent<engine::Text>();
    EXPECT_LT(farthest.color.a, 0.5f);
}

} // namespace
} // namespace ui
