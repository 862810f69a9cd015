/*
 * Turns held keys, pad buttons, stick and triggers into press and release calls on the race HUD.
 * Each Update either lets everything go, while a panel or the pause is up, or compares the input
 * now with four held flags and reports just the changes. The flags outlive the frame, so a press
 * is matched by one release.
 */
#include <engine/input/Input.h>
#include <race/RaceController.h>
#include <ui/hud/GameSettings.h>
#include <ui/hud/RaceControlBindings.h>
#include <ui/hud/RaceUI.h>

namespace ui {

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;

// Calls `down` or `up` when the held state changes.
template <typename Down, typename Up>
void Follow(bool& held, bool now, Down down, Up up) {
    if (now == held) {
        return;
    }
    held = now;
    if (now) {
        down();
    } else {
        up();
    }
}

} // namespace

void RaceControlBindings::Update() {
    if (raceUI == nullptr) {
        return;
    }
    RaceUI& hud = *raceUI;
    const engine::MenuNavigator::Modal* modal = navigator != nullptr ? navigator->ShownModal() : nullptr;
    bool pauseKey = Input::GetKeyDown(KeyCode::P) || Input::GetKeyDown(KeyCode::Escape) ||
                    Input::GetGamepadButtonDown(GamepadButton::Start);
    if (modal != nullptr || hud.IsPaused()) {
        // Whatever was held when the panel came up is let go, so no steer or boost sticks behind it.
        Follow(
            _left, false, [] {}, [&] { hud.OnLeftButtonUp(); });
        Follow(
            _right, false, [] {}, [&] { hud.OnRightButtonUp(); });
        Follow(
            _boost, false, [] {}, [&] { hud.OnBoostUp(); });
        Follow(
            _brake, false, [] {}, [&] { hud.OnBrakeUp(); });
        bool onPausePanel = modal == nullptr || modal->panel == hud.PausedMessage;
        // Another panel shown over the pause keeps these keys for itself; without a known modal
        // the pause panel is taken to be on top.
        if (hud.IsPaused() && onPausePanel && (pauseKey || Input::GetGamepadButtonDown(GamepadButton::B))) {
            hud.TogglePause();
        }
        // Leaving here keeps the flags false, so a key still down when the panel closes counts as
        // a new press.
        return;
    }
    race::RaceController* race = race::RaceController::Instance();
    // With no race controller the race counts as running, so pausing still works.
    bool racing = race == nullptr || (race->IsInPlay() && !race->IsRaceOver());
    float stick = Input::GetGamepadAxis(GamepadAxis::LeftX);
    const GameSettings& settings = GameSettings::Current();
    auto held = [&settings](GameSettings::Action action) {
        // An unbound key place holds None and is skipped before asking the input; either key or
        // button of a pair is enough.
        const GameSettings::KeyPair& keys = settings.keys[static_cast<std::size_t>(action)];
        const GameSettings::ButtonPair& buttons = settings.padButtons[static_cast<std::size_t>(action)];
        return (keys[0] != KeyCode::None && Input::GetKey(keys[0])) ||
               (keys[1] != KeyCode::None && Input::GetKey(keys[1])) || Input::GetGamepadButton(buttons[0]) ||
               Input::GetGamepadButton(buttons[1]);
    };
    // A stick at exactly half travel is not yet a press, since the comparison is strict.
    bool left = held(GameSettings::Action::Left) || stick < -kStickPress;
    bool right = held(GameSettings::Action::Right) || stick > kStickPress;
    bool boost = held(GameSettings::Action::Boost) || Input::GetGamepadAxis(GamepadAxis::RightTrigger) > kTriggerPress;
    bool brake = held(GameSettings::Action::Brake) || Input::GetGamepadAxis(GamepadAxis::LeftTrigger) > kTriggerPress;
    Follow(
        _left, left, [&] { hud.OnLeftButtonDown(); }, [&] { hud.OnLeftButtonUp(); });
    Follow(
        _right, right, [&] { hud.OnRightButtonDown(); }, [&] { hud.OnRightButtonUp(); });
    Follow(
        _boost, boost, [&] { hud.OnBoostDown(); }, [&] { hud.OnBoostUp(); });
    Follow(
        _brake, brake, [&] { hud.OnBrakeDown(); }, [&] { hud.OnBrakeUp(); });
    if (pauseKey && racing) {
        hud.TogglePause();
    }
    if (Input::GetKeyDown(KeyCode::M)) {
        hud.ToggleAudioOn();
    }
}

} // namespace ui
