/*
 * Builds the text of the movement and weapon lessons for the device the player is using. Key and
 * button names are looked up in the current settings on each call, so a lesson asked for after a
 * rebinding names the new controls. Touch gets an empty string from both lessons. The helpers turn
 * an action's two slots into words, and the gamepad wording falls back on fixed controls or a
 * general phrase where slots are empty.
 */
#include <engine/input/Input.h>
#include <ui/hud/GameSettings.h>
#include <ui/hud/LessonWording.h>

#include <fmt/format.h>

#include <vector>

namespace ui {

namespace {

using Action = GameSettings::Action;
using engine::GamepadButton;
using engine::Input;

// Names both slots as they stand, with no test for an empty one. The action is used as an index,
// so it must be a real action and not Count.
std::string Keys(Action action) {
    const GameSettings::KeyPair& pair = GameSettings::Current().keys[static_cast<std::size_t>(action)];
    return Input::KeyName(pair[0]) + "/" + Input::KeyName(pair[1]);
}

// The action's buttons joined with "/", empty slots left out; empty when it has none.
std::string Buttons(Action action) {
    std::string names;
    for (GamepadButton button : GameSettings::Current().padButtons[static_cast<std::size_t>(action)]) {
        if (button != GamepadButton::None) {
            // The separator is added only once a name is there, so an empty first slot leaves no
            // leading "/".
            names += (names.empty() ? "" : "/") + Input::GamepadButtonName(button);
        }
    }
    return names;
}

bool IsDPad(GamepadButton button) {
    return button == GamepadButton::DPadUp || button == GamepadButton::DPadDown || button == GamepadButton::DPadLeft ||
           button == GamepadButton::DPadRight;
}

// The button to hold for one side of the fire gesture: a d-pad cannot be held left and right at once, so another
// button of the side comes first.
GamepadButton FireButton(Action side) {
    GamepadButton chosen = GamepadButton::None;
    for (GamepadButton button : GameSettings::Current().padButtons[static_cast<std::size_t>(side)]) {
        // The first filled slot is taken, and only a d-pad button gives way to a later one. With
        // DPadLeft first and a shoulder button second, the shoulder button wins; with two d-pad
        // buttons the first stays.
        if (button != GamepadButton::None && (chosen == GamepadButton::None || (IsDPad(chosen) && !IsDPad(button)))) {
            chosen = button;
        }
    }
    return chosen;
}

const char* kWeaponCloser = "Cannon shots follow the track and knock out ships ahead.";

} // namespace

std::string LessonWording::Movement(DevicePrompts::Device device) {
    switch (device) {
    case DevicePrompts::Device::Touch:
        return {};
    case DevicePrompts::Device::Gamepad: {
        // Buttons are named only when both directions have one; with just the left side bound, the
        // sentence speaks of the stick alone, which works regardless of the bindings.
        std::string steer =
            Buttons(Action::Left).empty() || Buttons(Action::Right).empty()
                ? std::string("the left stick")
                : fmt::format("the left stick or {0} and {1}", Buttons(Action::Left), Buttons(Action::Right));
        // The triggers cannot be rebound, so they are named in either case: after the action's
        // buttons, or alone when it has none.
        auto either = [](Action action, const char* trigger) {
            std::string buttons = Buttons(action);
            return buttons.empty() ? std::string(trigger) : buttons + " or " + trigger;
        };
        return fmt::format("Hold BOOST to fly faster, BRAKE to take tight turns.\nSteer with {0}.\nBoost with {1}, "
                           "brake with {2}.",
                           steer, either(Action::Boost, "the right trigger"),
                           either(Action::Brake, "the left trigger"));
    }
    // Leaves the switch for the shared return below, which also gives the function a result on the
    // path past the switch.
    case DevicePrompts::Device::Keyboard:
        break;
    }
    return fmt::format("Hold BOOST to fly faster, BRAKE to take tight turns.\nSteer with {0} and {1}.\nBoost with "
                       "{2}, brake with {3}.",
                       Keys(Action::Left), Keys(Action::Right), Keys(Action::Boost), Keys(Action::Brake));
}

std::string LessonWording::Weapon(DevicePrompts::Device device) {
    std::string fire;
    if (device == DevicePrompts::Device::Touch) {
        return {};
    }
    if (device == DevicePrompts::Device::Keyboard) {
        fire = fmt::format("Press {0} and {1} together to fire it.", Keys(Action::Left), Keys(Action::Right));
    } else if (device == DevicePrompts::Device::Gamepad) {
        GamepadButton left = FireButton(Action::Left);
        GamepadButton right = FireButton(Action::Right);
        // One side without a button is enough to choose the general sentence, since the gesture
        // needs both and an instruction naming one could not be followed.
        fire = left == GamepadButton::None || right == GamepadButton::None
                   ? std::string("Hold a steer-left and a steer-right button together to fire it.")
                   : fmt::format("Press {0} and {1} together to fire it.", Input::GamepadButtonName(left),
                                 Input::GamepadButtonName(right));
    }
    return fmt::format("You picked up a weapon!\n{0}\n{1}", fire, kWeaponCloser);
}

} // namespace ui
