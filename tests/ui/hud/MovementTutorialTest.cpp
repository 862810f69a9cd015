/*
 * Opens the two lesson cards and follows them through the clock, the preferences, the analytics
 * events and the text on the card. Showing a card stops time, and confirming it starts time again
 * and stores that the lesson was seen. The second test keeps both cards open while bindings and
 * input device change, and expects the text to follow. The fixture does not reset GameSettings, so
 * that test does so itself at its start and end.
 */
#include "HudFixture.h"

#include <engine/core/GameObject.h>
#include <engine/prefs/Prefs.h>
#include <engine/ui/Text.h>
#include <game/ProductAnalyticsClient.h>
#include <ui/hud/GameSettings.h>
#include <ui/hud/MovementTutorial.h>
#include <ui/hud/RaceHudLayout.h>

#include <functional>
#include <string>
#include <variant>

namespace ui {
namespace {

// Keeps the order in which the events were captured, so callers can compare whole sequences. Each
// of these events must carry a "Step" that is a string: the result of Find() is dereferenced
// unchecked, and std::get throws for another type.
std::vector<std::string> FunnelSteps(const game::AnalyticsCapture& capture) {
    std::vector<std::string> steps;
    for (const game::AnalyticsEvent& event : capture.Named("TUTORIAL_FUNNEL")) {
        steps.push_back(std::get<std::string>(*event.Find("Step")));
    }
    return steps;
}

using MovementTutorialTest = testing::HudFixture;

TEST_F(MovementTutorialTest, EachLessonPausesTheRaceAndRemembersItWasSeen) {
    struct Row {
        bool weapon;
        const char* key;
        const char* started;
        const char* complete;
    };
    for (Row row : {Row{false, "RaceTutorial", "Movement Tutorial Started", "Movement Tutorial Complete"},
                    Row{true, "WeaponTutorial", "Weapon Tutorial Started", "Weapon Tutorial Complete"}}) {
        SCOPED_TRACE(row.key);
        // A new capture for each row keeps the first lesson's steps out of the second lesson's
        // list.
        game::AnalyticsCapture capture;
        MovementTutorial& lesson = RaceHudLayout::BuildLessonPanel(row.weapon);
        Frames(1);
        EXPECT_FALSE(lesson.gameObject().activeSelf());
        lesson.Show();
        EXPECT_TRUE(lesson.gameObject().activeSelf());
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        // Frames still run at a time scale of 0. Merely having been on screen must not mark the
        // lesson as seen, so the key is still missing until the button is confirmed.
        Frames(3);
        EXPECT_FALSE(engine::Prefs::HasKey(row.key));
        lesson.ConfirmButton->onClick.Invoke();
        EXPECT_FALSE(lesson.gameObject().activeSelf());
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_EQ(engine::Prefs::GetInt(row.key), 1);
        EXPECT_EQ(FunnelSteps(capture), (std::vector<std::string>{row.started, row.complete}));
    }
}

// The cards name what to press on the device in use, with the keys and buttons as bound at the moment they show.
TEST_F(MovementTutorialTest, TheLessonsNameTheKeysOrThePadButtonsOfTheSettings) {
    using engine::GamepadButton;
    using Action = GameSettings::Action;
    constexpr int kPad = 2;
    GameSettings::Current() = GameSettings{};
    engine::Input::InjectGamepadConnected(kPad);
    MovementTutorial& weapon = RaceHudLayout::BuildLessonPanel(true);
    MovementTutorial& movement = RaceHudLayout::BuildLessonPanel(false);
    Frames(1);
    // Both cards stay open through all the rows below, so each new text has to come from a refresh
    // of an open card.
    weapon.Show();
    movement.Show();
    auto body = [](MovementTutorial& lesson) {
        return lesson.transform().Find("Card/Body")->gameObject().GetComponent<engine::Text>()->text;
    };
    // A press and release on one device makes it the device in use. The extra frame gives the
    // cards time to change their text.
    auto use = [this](bool pad) {
        engine::Input::BeginFrame(1.0f / 60.0f);
        if (pad) {
            engine::Input::InjectGamepadButton(kPad, GamepadButton::Y, true);
            engine::Input::InjectGamepadButton(kPad, GamepadButton::Y, false);
        } else {
            engine::Input::InjectKeyDown(engine::KeyCode::W);
            engine::Input::InjectKeyUp(engine::KeyCode::W);
        }
        loop.RunFrame(1.0f / 60.0f);
        Frames(1);
    };
    struct Row {
        const char* trace;
        std::function<void()> change;
        bool pad;
        const char* fire;
    };
    // The changes are not undone between rows, so the order matters. Y takes the place of RB in
    // the third row and is still there in the fourth, which is why that one expects "D-pad Left
    // and Y". In the last row J replaces A as the second key of Left, giving "Left/J".
    for (const Row& row : {
             Row{"keyboard", [] {}, false, "Press Left/A and Right/D together"},
             Row{"pad", [] {}, true, "Press LB and RB together"},
             Row{"a rebound right shoulder",
                 [] { GameSettings::Current().BindPad(Action::Right, 1, GamepadButton::Y); }, true,
                 "Press LB and Y together"},
             // A d-pad is no use for the gesture while another button of the side is bound.
             Row{"the d-pad alone on the left",
                 [] {
                     // Index 0 is Left. Writing the pair replaces both of its buttons at once, so
                     // LB is gone and the d-pad is all that remains to be named.
                     GameSettings::Current().padButtons[0] = {GamepadButton::DPadLeft, GamepadButton::None};
                 },
                 true, "Press D-pad Left and Y together"},
             Row{"a rebound key", [] { GameSettings::Current().Bind(Action::Left, 1, engine::KeyCode::J); }, false,
                 "Press Left/J and Right/D together"},
         }) {
        SCOPED_TRACE(row.trace);
        row.change();
        use(row.pad);
        EXPECT_NE(body(weapon).find(row.fire), std::string::npos) << body(weapon);
    }
    // The last row ended on the keyboard, so the pad must be used again before its names can
    // appear. The rows left Boost and Brake alone, so A and X are still the defaults.
    use(true);
    EXPECT_NE(body(movement).find("Boost with A or the right trigger, brake with X or the left trigger"),
              std::string::npos)
        << body(movement);
    // The settings are static, and the rebound keys would otherwise leak into later tests in the
    // same process.
    GameSettings::Current() = GameSettings{};
}

} // namespace
} // namespace ui
