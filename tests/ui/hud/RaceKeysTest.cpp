/*
 * Drives whole races with injected keys and gamepad buttons and checks where the menu focus sits,
 * whether the race is paused and which scene follows. A test first brings up a race by way of the
 * tutorial, a map node or a cup, then presses something, lets frames run and reads the result from
 * the HUD, the menu navigator and the game manager. Prefs, the game settings and the time scale
 * are reached through static calls, so a test sets the values it depends on before the race is
 * loaded.
 */
#include "RaceSceneFixture.h"

#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <engine/prefs/Prefs.h>
#include <engine/scene/SceneManager.h>
#include <engine/ui/Button.h>
#include <engine/ui/MenuNavigator.h>
#include <engine/ui/Text.h>
#include <game/CupDefinition.h>
#include <game/GameData.h>
#include <game/GameManager.h>
#include <game/PrefKeys.h>
#include <game/SaveLoad.h>
#include <race/RaceController.h>
#include <race/RaceNodeResults.h>
#include <race/Results.h>
#include <ship/CarController.h>
#include <ui/hud/GameSettings.h>
#include <ui/hud/MovementTutorial.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceUI.h>
#include <ui/hud/SettingsScreen.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace ui {
namespace {

using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;
using engine::Prefs;
using game::PrefKeys;

// The id the constructor connects the gamepad under. Buttons injected straight into Input have to
// carry the same id.
constexpr int kPad = 7;

// The race scene played with keys and a gamepad only: nothing is clicked, every press is an injected
// key or button, as a desktop player would make it. The player's ship is flown by the AI driver.
class RaceKeysTest : public testing::RaceSceneFixture {
protected:
    // The fixed seed makes the random draws repeat from run to run, which matters for races that
    // the AI flies for minutes of game time. The manager is fetched in this body, after the base
    // constructor has reset the singleton, so the pointer belongs to this test's game and not to
    // an earlier one.
    RaceKeysTest() {
        engine::Random::Seed(11);
        manager = game::GameManager::Instance();
        ConnectGamepad(kPad);
        // As in the game: the UI is laid out and takes the pointers before each frame.
        loop.AddSystem(engine::FrameLoop::Phase::Input, [this] { ui.ProcessInput(); });
    }

    // Looked up afresh on each call, because a test crosses scene changes and a kept pointer could
    // outlive its scene. Gives null when there is no navigator; Focused() allows for that, while
    // the tests that dereference the result directly need a menu to be up.
    static engine::MenuNavigator* Navigator() {
        auto found = engine::FindObjectsOfType<engine::MenuNavigator>();
        return found.empty() ? nullptr : found.front();
    }
    // Puts the first node of the first map area into play. The lesson pref is set before loading
    // so that the movement card does not come up and take the first presses, and the area is
    // unlocked before its node is loaded.
    void StartMapRace() {
        // Held by reference, so that LoadRaceNode gets the address of the entry itself and not of
        // a local copy that would end with this function.
        const game::MapArea& area = game::GameData::Current().mapAreas.front();
        Prefs::SetInt(PrefKeys::RaceTutorial, 1);
        game::SaveLoad::GetUser().UnlockArea(area.id);
        manager->LoadRaceNode(area.raceNodes.front(), &area);
        ASSERT_TRUE(RunUntilInPlay());
    }
    // What quitting (or restarting) the race in play must report: its track and the player's standing in it.
    std::string RaceLeftLine() const {
        const std::vector<ship::CarController*>& cars = Race()->AllCars;
        auto player = std::find_if(cars.begin(), cars.end(), [](ship::CarController* car) { return car->IsPlayer(); });
        EXPECT_NE(player, cars.end());
        // The position is the player's index in AllCars plus one, so a player at index 2 is
        // reported as position 3. Call this before the press that ends the race: afterwards Race()
        // and its cars are no longer the ones being left.
        return fmt::format("Race left: track \"{0}\", position {1}, lap {2}", manager->RaceNode()->trackId,
                           player - cars.begin() + 1, (*player)->GetLapCount());
    }
    // Gives an empty name when there is no navigator or nothing has the focus, so a comparison
    // with a button's name fails with a readable message instead of crashing.
    static std::string Focused() {
        engine::Button* button = Navigator() != nullptr ? Navigator()->focused() : nullptr;
        return button != nullptr ? button->gameObject().name : "";
    }

    game::GameManager* manager = nullptr;
};

TEST_F(RaceKeysTest, AFirstLaunchThroughBothLessonsTheRaceAndTheResultsByKeysAndPad) {
    manager->LoadTutorial();
    ASSERT_TRUE(RunUntilInPlay());
    // SetRaceOver on the player's car hands the ship to the AI driver while the race itself goes
    // on. Without it nobody would fly the ship to the pickup and the finish that this test waits
    // for.
    for (ship::CarController* car : Race()->playerCars) {
        car->SetRaceOver();
    }
    auto* movement = dynamic_cast<MovementTutorial*>(Race()->MovementTutorial);
    ASSERT_TRUE(RunUntil([movement] { return movement->gameObject().activeSelf(); }, 5.0f));
    // The wait ends as soon as the card is active; one more frame lets the navigator take up the
    // new card before its focus is read.
    Frames(1);
    EXPECT_EQ(Focused(), "Confirm") << "the card's button carries the focus from the start";
    EXPECT_TRUE(Navigator()->highlightShown());

    // Escape cannot pause (and then start) the race behind the card.
    Press(KeyCode::Escape);
    EXPECT_FALSE(Hud()->IsPaused());
    EXPECT_TRUE(movement->gameObject().activeSelf());
    // A second press covers the pair of pause and resume: a resume would set the time scale back
    // to 1 and let the race run on with the card still up, hence the check for 0 below.
    Press(KeyCode::Escape);
    EXPECT_TRUE(movement->gameObject().activeSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    Press(KeyCode::KeypadEnter);
    EXPECT_FALSE(movement->gameObject().activeSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // Confirming the card records the lesson as done. The value is the same 1 that the other tests
    // store beforehand to go without the card.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::RaceTutorial), 1);

    // The weapon lesson comes with the first pickup and takes the gamepad's A.
    auto* weapon = dynamic_cast<MovementTutorial*>(Race()->WeaponTutorial);
    // The ship may reach the finish without a pickup, so the wait also ends with the race, and the
    // card is tested only if it did come up.
    ASSERT_TRUE(RunUntil([weapon] { return weapon->gameObject().activeSelf() || Race()->IsRaceOver(); }, 600.0f));
    if (weapon->gameObject().activeSelf()) {
        PressPad(GamepadButton::A);
        EXPECT_FALSE(weapon->gameObject().activeSelf());
    }
    ASSERT_TRUE(RunUntil([] { return Race()->IsRaceOver(); }, 600.0f));

    // The finish owns the input too: Escape does not pause over the banner.
    Press(KeyCode::Escape);
    EXPECT_FALSE(Hud()->IsPaused());
    Seconds(1.2f);
    Press(KeyCode::Return);
    race::RaceNodeResults* results = Race()->raceNodeResults;
    ASSERT_TRUE(results->gameObject().activeSelf());
    // The panel is up before its button is. activeInHierarchy needs the button and its parents to
    // be active, so the wait ends when the button is really on show.
    ASSERT_TRUE(RunUntil([results] { return results->ContinueButton->gameObject().activeInHierarchy(); }, 5.0f));
    Frames(1);
    EXPECT_EQ(Focused(), "ContinueButton");
    Press(KeyCode::Space);
    Frames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceSelect");
}

TEST_F(RaceKeysTest, TheCountdownCannotBePaused) {
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    manager->LoadTutorial();
    // IsInit without IsInPlay is the stretch of the countdown. Hud() is null until there is a race
    // controller, so it is tested first, and the assertion after the wait makes sure that the
    // presses fall inside the countdown.
    ASSERT_TRUE(RunUntil([] { return Hud() != nullptr && Race()->IsInit(); }, 5.0f));
    ASSERT_FALSE(Race()->IsInPlay());
    Press(KeyCode::Escape);
    PressPad(GamepadButton::Start);
    EXPECT_FALSE(Hud()->IsPaused());
    // Checking IsPaused alone would miss a countdown that was held up some other way, so the race
    // must also get into play within five seconds.
    EXPECT_TRUE(RunUntil([] { return Race()->IsInPlay(); }, 5.0f)) << "the countdown ran on";
}

// Goes through three ways in and out of the pause: Escape and Escape, Start and B, then P and
// Return on the focused button. Each way out must leave the HUD unpaused before the next way in is
// tried.
TEST_F(RaceKeysTest, ThePausePanelShowsItsFocusOnResumeAndBackResumes) {
    StartMapRace();
    Press(KeyCode::Escape);
    ASSERT_TRUE(Hud()->IsPaused());
    EXPECT_EQ(Focused(), "Resume");
    EXPECT_TRUE(Navigator()->Highlight->gameObject().activeSelf()) << "the focus is drawn";
    // The panel's buttons only: the HUD's steering and pause buttons behind it never take the focus.
    for (engine::Button* button : Navigator()->Candidates()) {
        EXPECT_TRUE(button->transform().IsChildOf(Hud()->PausedMessage->transform())) << button->gameObject().name;
    }
    Press(KeyCode::Escape);
    EXPECT_FALSE(Hud()->IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    PressPad(GamepadButton::Start);
    ASSERT_TRUE(Hud()->IsPaused());
    PressPad(GamepadButton::B);
    EXPECT_FALSE(Hud()->IsPaused());
    // Return on the focused RESUME resumes as well.
    Press(KeyCode::P);
    ASSERT_TRUE(Hud()->IsPaused());
    Press(KeyCode::Return);
    EXPECT_FALSE(Hud()->IsPaused());
}

TEST_F(RaceKeysTest, PauseRestartRacesTheSameRaceAgainFromTheGrid) {
    StartMapRace();
    const std::string track = manager->RaceNode()->trackId;
    Seconds(2.0f);
    // The clock has to be well past zero here, otherwise the later check for 0 could not tell a
    // new race from the old one.
    ASSERT_GT(Hud()->lapTime(), 1.0f);
    Press(KeyCode::Escape);
    Press(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "Restart");
    // Taken while the race is paused and still exists, so the standing cannot move before Return
    // and the text can be compared with the logged line.
    const std::string raceLeft = RaceLeftLine();
    engine::LogCapture log;
    Press(KeyCode::Return);
    Frames(2);
    EXPECT_EQ(log.Count(engine::Log::Level::Info, "Race left:"), 1) << "the race given up is reported as a quit";
    EXPECT_TRUE(log.Contains(raceLeft)) << raceLeft;
    // Race() is asked again after the restart, since a controller fetched earlier would be that of
    // the race given up.
    ASSERT_NE(Race(), nullptr);
    EXPECT_EQ(Hud()->lapTime(), 0.0f) << "a new race's clock";
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::GameManager::kRaceScene);
    EXPECT_EQ(manager->RaceNode()->trackId, track);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Race()->IsInPlay()) << "the new race starts with its countdown";
    EXPECT_FALSE(Hud()->IsPaused());
}

// The panel runs Resume, Restart, Settings, Quit from top to bottom. Three taps of Down therefore
// go from Resume to Quit, and three of Up on the pad go back to Resume; if the taps of one frame
// were merged into one, the first pass would stop at Restart.
TEST_F(RaceKeysTest, QuickTapsWithinOneFrameEachMoveThePauseFocusOnce) {
    StartMapRace();
    Press(KeyCode::Escape);
    ASSERT_TRUE(Hud()->IsPaused());
    // Three taps of Down, then of Up on the pad, all inside one frame each (a fast hand on a slow frame).
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "d-pad" : "keys");
        // The frame is opened by hand so that all six key events land between BeginFrame and
        // RunFrame, inside a single frame.
        Input::BeginFrame(1.0f / 60.0f);
        for (int tap = 0; tap < 3; ++tap) {
            if (pad) {
                Input::InjectGamepadButton(kPad, GamepadButton::DPadUp, true);
                Input::InjectGamepadButton(kPad, GamepadButton::DPadUp, false);
            } else {
                Input::InjectKeyDown(KeyCode::DownArrow);
                Input::InjectKeyUp(KeyCode::DownArrow);
            }
        }
        loop.RunFrame(1.0f / 60.0f);
        // Taps that are worked off over later frames get the time to take effect before the focus
        // is read.
        Frames(8);
        EXPECT_EQ(Focused(), pad ? "Resume" : "Quit");
    }
}

// Brake held into the pause panel (Escape pressed mid-corner) does not walk the focus down to QUIT RACE; the
// next press of Down does move it.
TEST_F(RaceKeysTest, BrakeHeldIntoThePausePanelLeavesTheFocusOnResume) {
    StartMapRace();
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "d-pad" : "keys");
        if (pad) {
            Input::InjectGamepadButton(kPad, GamepadButton::DPadDown, true);
        } else {
            Input::InjectKeyDown(KeyCode::DownArrow);
        }
        // The key goes down and stays down while the race is still running, so by the time the
        // panel opens its press is an old one.
        Frames(30);
        if (pad) {
            PressPad(GamepadButton::Start);
        } else {
            Press(KeyCode::Escape);
        }
        ASSERT_TRUE(Hud()->IsPaused());
        // The key is still held through these frames, which gives a repeat the time to show
        // itself.
        Frames(90);
        EXPECT_EQ(Focused(), "Resume");
        if (pad) {
            Input::InjectGamepadButton(kPad, GamepadButton::DPadDown, false);
        } else {
            Input::InjectKeyUp(KeyCode::DownArrow);
        }
        // The release has to be seen in a frame of its own, so that the press after it counts as a
        // new one.
        Frames(2);
        if (pad) {
            PressPad(GamepadButton::DPadDown);
        } else {
            Press(KeyCode::DownArrow);
        }
        EXPECT_EQ(Focused(), "Restart");
        // Closes the panel for the second pass. The focus was left on Restart, so the next pass
        // finding Resume also shows that the panel opens on its first button again.
        Press(KeyCode::Escape);
        ASSERT_FALSE(Hud()->IsPaused());
    }
}

// Up held (against the top of the pause panel) does not hide a press of Down: the arrow pressed last leads, and
// once it is let go the one still held only repeats after the usual delay, it does not jump straight back.
TEST_F(RaceKeysTest, AnArrowPressedWhileAnotherIsHeldLeads) {
    StartMapRace();
    Press(KeyCode::Escape);
    ASSERT_TRUE(Hud()->IsPaused());
    ASSERT_EQ(Focused(), "Resume");
    // Injected without a release, so Up stays held until the end of the test. Resume is the top
    // button, and Up has nowhere to move the focus.
    Input::InjectKeyDown(KeyCode::UpArrow);
    Frames(30);
    ASSERT_EQ(Focused(), "Resume");
    Press(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "Restart");
    // Kept short of the repeat delay: if Up took over at once when Down is let go, the focus would
    // already be back on Resume.
    Frames(5);
    EXPECT_EQ(Focused(), "Restart") << "Up still held waits for its repeat";
    // Lets go of Up and then resumes, so the test ends with no key held and the race running.
    Input::InjectKeyUp(KeyCode::UpArrow);
    Frames(2);
    Press(KeyCode::Escape);
}

TEST_F(RaceKeysTest, PauseQuitByTheDPadLeavesForTheRaceSelect) {
    StartMapRace();
    PressPad(GamepadButton::Start);
    ASSERT_TRUE(Hud()->IsPaused());
    // Walks by name instead of by a fixed number of steps. Quit is three steps below Resume, so
    // the limit of four is enough, and it ends the loop if the button is not there; the assertion
    // after it then reports that.
    for (int i = 0; i < 4 && Focused() != "Quit"; ++i) {
        PressPad(GamepadButton::DPadDown);
    }
    ASSERT_EQ(Focused(), "Quit");
    const std::string raceLeft = RaceLeftLine();
    engine::LogCapture log;
    PressPad(GamepadButton::A);
    Frames(2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceSelect");
    EXPECT_EQ(log.Count(engine::Log::Level::Info, "Race left:"), 1);
    EXPECT_TRUE(log.Contains(raceLeft)) << raceLeft;
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(RaceKeysTest, TheBannerPromptNamesTheKeyOrTheButtonLastUsed) {
    StartMapRace();
    // The banner is switched on by hand, which saves racing to the finish. W and X are not the
    // buttons that the prompt names, so the label has to follow the device that was used last.
    Hud()->FinalPlacingHolder->SetActive(true);
    engine::Transform* prompt = Hud()->FinalPlacingHolder->transform().Find("TapToContinue");
    ASSERT_NE(prompt, nullptr);
    auto* label = prompt->gameObject().GetComponent<engine::Text>();
    Press(KeyCode::W);
    EXPECT_EQ(label->text, "Press Return to continue");
    PressPad(GamepadButton::X);
    EXPECT_EQ(label->text, "Press A to continue");
}

TEST_F(RaceKeysTest, ACupsStandingsTurnByReturnAndBackAndLeadToItsNextRace) {
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    // Two entries, so that a next race is there to load after the first one's standings.
    // CupProgress reading 1 at the end shows that it was the second entry.
    game::CupDefinition cup(
        {game::TrackDefinition("mesa_switchback", 1, 3, 1), game::TrackDefinition("mesa_switchback", 1, 3, 1)}, 0,
        "Key Cup", 0);
    cup.AIDrivers.resize(3);
    manager->StartCup(cup);
    ASSERT_TRUE(RunUntilInPlay());
    for (ship::CarController* car : Race()->playerCars) {
        car->SetRaceOver();
    }
    auto* weapon = dynamic_cast<MovementTutorial*>(Race()->WeaponTutorial);
    // The condition acts as well as tests: a weapon card that comes up is closed with Return, as
    // an open card holds up the race and the wait would otherwise run out its 600 seconds.
    ASSERT_TRUE(RunUntil(
        [this, weapon] {
            if (weapon->gameObject().activeSelf()) {
                Press(KeyCode::Return);
            }
            return Race()->IsRaceOver();
        },
        600.0f));
    Seconds(1.2f);
    PressPad(GamepadButton::A);
    race::Results* results = Race()->cupResults;
    ASSERT_TRUE(results->gameObject().activeSelf());
    Seconds(0.5f);
    EXPECT_EQ(Focused(), "NextButton");
    Press(KeyCode::Return);
    EXPECT_EQ(results->screenIndex(), 1) << "NEXT shows the cup's standings";
    // Screen 0 is the race's table and screen 1 the cup's. Back goes from 1 to 0 without leaving
    // the results; Return then shows screen 1 once more, and another Return there loads the next
    // race.
    Press(KeyCode::Escape);
    EXPECT_EQ(results->screenIndex(), 0) << "back is BACK";
    Press(KeyCode::Return);
    ASSERT_EQ(results->screenIndex(), 1);
    Press(KeyCode::Return);
    Frames(2);
    ASSERT_NE(Race(), nullptr);
    EXPECT_FALSE(Race()->IsRaceOver()) << "the cup's second race";
    EXPECT_EQ(manager->RaceDefinition()->CupProgress, 1);
}

TEST_F(RaceKeysTest, PauseSettingsRebindsASteeringKeyByPressingItAndTheRaceObeysIt) {
    // The settings are shared by the whole process. Starting from the defaults is what makes
    // LeftArrow the expected first key of the first row.
    GameSettings::Current() = GameSettings{};
    StartMapRace();
    Press(KeyCode::Escape);
    Press(KeyCode::DownArrow);
    Press(KeyCode::DownArrow);
    ASSERT_EQ(Focused(), "Settings");
    Press(KeyCode::Return);
    auto screens = engine::FindObjectsOfType<SettingsScreen>();
    ASSERT_EQ(screens.size(), 1u);
    SettingsScreen* screen = screens.front();
    ASSERT_TRUE(screen->IsOpen());
    EXPECT_EQ(Focused(), "Done");
    engine::Button* slot = screen->transform().Find("Card/Keys0Slot0")->gameObject().GetComponent<engine::Button>();
    // The focus is put on the slot directly, so the test does not depend on how the arrows walk
    // the card.
    Navigator()->Focus(slot);
    Press(KeyCode::Return);
    ASSERT_TRUE(screen->IsRebinding()) << "Return chose the slot and is not taken as the new key";
    EXPECT_EQ(GameSettings::Current().keys[0][0], KeyCode::LeftArrow);
    Press(KeyCode::J);
    EXPECT_FALSE(screen->IsRebinding());
    EXPECT_EQ(GameSettings::Current().keys[0][0], KeyCode::J);
    EXPECT_EQ(screen->KeyLabels[0][0]->text, "J");
    EXPECT_NE(Prefs::GetString(GameSettings::kPrefKey).find("\"left\""), std::string::npos) << "stored at once";

    // A key already on another action shows the conflict on both rows.
    screen->BeginRebind(GameSettings::Action::Boost, 1);
    // BeginRebind is called directly here, not through a button; the screen gets a frame before
    // the new key arrives.
    Frames(1);
    Press(KeyCode::D);
    EXPECT_EQ(screen->ConflictLabels[2]->text, "CONFLICT");
    EXPECT_EQ(screen->ConflictLabels[1]->text, "CONFLICT");
    Navigator()->Focus(screen->transform().Find("Card/ResetKeys")->gameObject().GetComponent<engine::Button>());
    Press(KeyCode::Return);
    EXPECT_EQ(screen->ConflictLabels[1]->text, "");
    // ResetKeys has cleared the conflict but also put the steering key back to its default, so J
    // is bound again for the check in the race at the end.
    screen->BeginRebind(GameSettings::Action::Left, 0);
    Frames(1);
    Press(KeyCode::J);

    // F11 while the screen is up: the window row follows the window.
    EXPECT_EQ(screen->WindowValue->text, "WINDOWED");
    // Only the remembered mode is changed, and the open screen has to pick it up within one frame.
    GameSettings::RememberWindowMode(GameSettings::WindowMode::Borderless);
    Frames(1);
    EXPECT_EQ(screen->WindowValue->text, "BORDERLESS");

    Press(KeyCode::Escape);
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(Hud()->IsPaused()) << "back from the settings lands on the pause panel";
    EXPECT_EQ(Focused(), "Settings") << "on the button that opened them";
    Press(KeyCode::Escape);
    ASSERT_FALSE(Hud()->IsPaused());
    // IsLeftDown must be read while J is held, so press and release are injected in two frames
    // built by hand, with the check between them.
    Input::BeginFrame(1.0f / 60.0f);
    Input::InjectKeyDown(KeyCode::J);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(Hud()->IsLeftDown()) << "the rebound key steers in the race";
    Input::BeginFrame(1.0f / 60.0f);
    Input::InjectKeyUp(KeyCode::J);
    loop.RunFrame(1.0f / 60.0f);
    // Puts the shared settings back to the defaults, so that J does not stay the steering key for
    // tests run later in this process.
    GameSettings::Current() = GameSettings{};
}

} // namespace
} // namespace ui
