/*
 * Drives the settings screen through injected key and pad presses and checks that the settings in
 * memory, the texts on the card and the preference store agree afterwards. The fixture builds a
 * canvas with a navigator, opens the screen on it and offers a way to focus a button by path; a
 * test then presses and reads the result. Settings, display modes, the window applier and the
 * emulated tilt sensor are static state that outlives a test, so the destructor puts them back.
 */
#include "HudFixture.h"

#include <engine/audio/AudioSystem.h>
#include <engine/core/GameObject.h>
#include <engine/prefs/Prefs.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/MenuNavigator.h>
#include <engine/ui/RectTransform.h>
#include <ui/hud/GameSettings.h>
#include <ui/hud/RaceHudLayout.h>
#include <ui/hud/RaceUI.h>
#include <ui/hud/SettingsScreen.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;
using Action = GameSettings::Action;
using Resolution = GameSettings::Resolution;

constexpr int kPad = 3;

// The settings screen on its own canvas, driven by injected keys and pad buttons as a desktop player would.
class SettingsScreenTest : public testing::HudFixture {
protected:
    SettingsScreenTest() {
        engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
        // The settings are one shared object, so the defaults go in before the screen is built and
        // opened on them.
        GameSettings::Current() = GameSettings{};
        ConnectGamepad(kPad);
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        navigator = canvas->AddComponent<engine::MenuNavigator>();
        navigator->Highlight = engine::MenuNavigator::BuildHighlight(canvas->transform());
        screen = &SettingsScreen::Build(canvas->transform(), *navigator);
        Frames(1);
        // Opening gets a frame of its own on either side, so a test's first press does not fall
        // into the frame that opened the screen.
        screen->Open();
        Frames(1);
    }
    ~SettingsScreenTest() override {
        // The resolution test installs an applier that refers to a local vector. Clearing it here
        // too covers a test that a failed ASSERT ended early.
        GameSettings::SetWindowApplier(nullptr);
        GameSettings::SetDisplayModes({}, {});
        GameSettings::Current() = GameSettings{};
        Input::SetTiltSensorEmulated(false);
        engine::AudioSystem::Shutdown();
    }

    // Puts the focus on a button of the card by its path, as arrow presses would.
    void FocusOn(const std::string& path) {
        // Paths are relative to the card: "Pad2Slot0" is looked up as "Card/Pad2Slot0", and a
        // button inside a row needs the row's name in front.
        engine::Transform* found = screen->transform().Find("Card/" + path);
        // ASSERT leaves this helper before a null is used; it does not end the calling test.
        ASSERT_NE(found, nullptr) << path;
        navigator->Focus(found->gameObject().GetComponent<engine::Button>());
    }
    std::string Focused() const {
        // With nothing focused the name is empty, so a comparison fails with a readable message
        // instead of following a null pointer.
        return navigator->focused() != nullptr ? navigator->focused()->gameObject().name : "";
    }
    // The game started again on the same preference store.
    static void Restart() {
        // Memory is wiped first, so a value seen after Load came from the store and was not simply
        // left over.
        GameSettings::Current() = GameSettings{};
        GameSettings::Load();
    }

    // Both point at components of the canvas built in the constructor; the fixture does not delete
    // them.
    engine::MenuNavigator* navigator = nullptr;
    SettingsScreen* screen = nullptr;
};

TEST_F(SettingsScreenTest, ThePadRebindsARaceButtonByPressingItShowsConflictsAndResets) {
    // The digits match the indices of padButtons: row 2, slot 0, which holds A by default.
    FocusOn("Pad2Slot0");
    PressPad(GamepadButton::A);
    ASSERT_TRUE(screen->IsRebindingPad()) << "A chose the slot and is not taken as the new button";
    // Start and B keep their meaning; B leaves the slot as it was.
    PressPad(GamepadButton::Start);
    EXPECT_TRUE(screen->IsRebindingPad());
    PressPad(GamepadButton::B);
    EXPECT_FALSE(screen->IsRebinding());
    EXPECT_TRUE(screen->IsOpen()) << "B cancels the capture, not the screen";
    EXPECT_EQ(GameSettings::Current().padButtons[2][0], GamepadButton::A);

    // The cancelled capture left the focus on the slot, so A opens it again without another
    // FocusOn.
    PressPad(GamepadButton::A);
    ASSERT_TRUE(screen->IsRebindingPad());
    PressPad(GamepadButton::Y);
    EXPECT_EQ(GameSettings::Current().padButtons[2][0], GamepadButton::Y);
    EXPECT_EQ(screen->PadLabels[2][0]->text, "Y");
    // The quotes are part of the search, so a y inside some longer word does not count as the
    // stored button.
    EXPECT_NE(engine::Prefs::GetString(GameSettings::kPrefKey).find("\"y\""), std::string::npos) << "stored at once";
    EXPECT_EQ(Focused(), "Pad2Slot0") << "the focus stays on the slot";

    // LB already steers left: both rows show the conflict, the key rows none.
    FocusOn("Pad2Slot1");
    PressPad(GamepadButton::A);
    PressPad(GamepadButton::LeftShoulder);
    EXPECT_EQ(screen->PadConflictLabels[2]->text, "CONFLICT");
    EXPECT_EQ(screen->PadConflictLabels[0]->text, "CONFLICT");
    EXPECT_EQ(screen->PadConflictLabels[1]->text, "");
    EXPECT_EQ(screen->ConflictLabels[0]->text, "");

    FocusOn("ResetPad");
    PressPad(GamepadButton::A);
    // The reset has two changes to undo, Y in slot 0 and LB in slot 1, and the labels must follow
    // without a call to Refresh.
    EXPECT_EQ(GameSettings::Current().padButtons, GameSettings::DefaultPadButtons());
    EXPECT_EQ(screen->PadConflictLabels[0]->text, "");
    EXPECT_EQ(screen->PadLabels[2][0]->text, "A");

    // A key capture takes no pad button, a pad capture no key.
    FocusOn("Keys3Slot1");
    // The slot decides what is captured, not the device that opened it: Return opens a key capture
    // here and a pad capture on Pad3Slot1 below.
    Press(KeyCode::Return);
    ASSERT_TRUE(screen->IsRebinding());
    PressPad(GamepadButton::Y);
    EXPECT_TRUE(screen->IsRebinding());
    Press(KeyCode::Escape);
    FocusOn("Pad3Slot1");
    Press(KeyCode::Return);
    ASSERT_TRUE(screen->IsRebindingPad());
    Press(KeyCode::J);
    EXPECT_TRUE(screen->IsRebindingPad());
    Press(KeyCode::Escape);
    EXPECT_FALSE(screen->IsRebinding());
    // Neither the Y pressed during the key capture nor the J pressed during the pad capture may
    // have been written anywhere.
    EXPECT_EQ(GameSettings::Current().keys, GameSettings::DefaultKeys());
    EXPECT_EQ(GameSettings::Current().padButtons, GameSettings::DefaultPadButtons());
}

TEST_F(SettingsScreenTest, ResolutionStepsThroughTheDisplaysModesAndReachesTheWindowAtOnce) {
    std::vector<Resolution> applied;
    GameSettings::SetWindowApplier(
        [&applied](const GameSettings& settings) { applied.push_back(settings.resolution); });
    // The first list is for a window, the second for fullscreen. They differ so that the steps
    // below show which one is in use.
    GameSettings::SetDisplayModes({{1280, 720}, {1600, 900}, {1920, 1080}}, {{800, 600}, {1920, 1080}});
    // The screen was opened before these modes were set, so it has to read them again.
    screen->Refresh();
    EXPECT_EQ(screen->ResolutionValue->text, "1280 x 720") << "unset: the window's own size";

    // One press and the text expected after it. The steps build on each other, so their order
    // matters: 1600 x 900 stays shown on the switch to fullscreen although that list lacks it, and
    // the next step down lands on 800 x 600.
    struct Step {
        const char* button;
        const char* shown;
    };
    // Up from the window's size, stopping at the largest; down again; the fullscreen list is the display's own.
    for (Step step :
         {Step{"ResolutionUp", "1600 x 900"}, Step{"ResolutionUp", "1920 x 1080"}, Step{"ResolutionUp", "1920 x 1080"},
          Step{"ResolutionDown", "1600 x 900"}, Step{"WindowModeUp", "1600 x 900"}, Step{"ResolutionDown", "800 x 600"},
          Step{"ResolutionDown", "800 x 600"}, Step{"WindowModeUp", "DESKTOP"}, Step{"ResolutionUp", "DESKTOP"},
          Step{"WindowModeUp", "800 x 600"}}) {
        SCOPED_TRACE(std::string(step.button) + " -> " + step.shown);
        // The row follows from the button's name: "WindowModeUp" becomes "WindowRow/WindowModeUp",
        // "ResolutionUp" becomes "ResolutionRow/ResolutionUp".
        FocusOn(std::string(step.button).starts_with("Window") ? "WindowRow/" + std::string(step.button)
                                                               : "ResolutionRow/" + std::string(step.button));
        Press(KeyCode::Return);
        EXPECT_EQ(screen->ResolutionValue->text, step.shown);
    }
    // Three presses of WindowModeUp have gone round the modes and back to the window.
    EXPECT_EQ(GameSettings::Current().windowMode, GameSettings::WindowMode::Windowed);
    ASSERT_FALSE(applied.empty());
    // The size chosen in fullscreen survived the DESKTOP mode in between. The extra parentheses
    // keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(applied.back(), (Resolution{800, 600}));
    GameSettings::SetWindowApplier(nullptr);
    Restart();
    EXPECT_EQ(GameSettings::Current().resolution, (Resolution{800, 600})) << "kept for the next start";

    // A display that lists nothing (no window) leaves the choice alone.
    GameSettings::SetDisplayModes({}, {});
    screen->StepResolution(1);
    EXPECT_EQ(GameSettings::Current().resolution, (Resolution{800, 600}));
}

TEST_F(SettingsScreenTest, TheControlSchemeIsOfferedOnlyWithATiltSensorAndSwitchesTheRaceAtOnce) {
    screen->Refresh();
    EXPECT_FALSE(screen->ControlsRow->activeSelf()) << "no sensor: nothing to tilt";
    // Called directly because the hidden row has no button to press. HasKey tells a key that was
    // never written from a stored 0.
    screen->ToggleControlScheme();
    EXPECT_FALSE(engine::Prefs::HasKey(RaceUI::TILT_CONTROL_KEY));

    Input::SetTiltSensorEmulated(true);
    RaceUI& hud = RaceHudLayout::BuildRaceUI();
    Frames(1);
    ASSERT_TRUE(hud.IsButtonMode());
    // The row's visibility is brought up to date by Refresh, so the sensor must be on before this
    // call.
    screen->Refresh();
    ASSERT_TRUE(screen->ControlsRow->activeSelf());
    EXPECT_EQ(screen->ControlsValue->text, "BUTTONS");
    FocusOn("ControlsRow/ControlSchemeUp");
    Press(KeyCode::Return);
    EXPECT_FALSE(hud.IsButtonMode()) << "the race under the pause panel steers by tilt now";
    EXPECT_EQ(screen->ControlsValue->text, "TILT");
    // The store holds 1 for tilt and 0 for buttons; the step down below writes the 0 back.
    EXPECT_EQ(engine::Prefs::GetInt(RaceUI::TILT_CONTROL_KEY), 1);
    FocusOn("ControlsRow/ControlSchemeDown");
    Press(KeyCode::Return);
    EXPECT_TRUE(hud.IsButtonMode());
    EXPECT_EQ(engine::Prefs::GetInt(RaceUI::TILT_CONTROL_KEY), 0);
}

} // namespace
} // namespace ui
