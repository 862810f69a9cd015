/*
 * Resolves the last used input device to one of three wordings and copies the chosen text into the
 * label on each late update, so a change of device shows up without any event.
 */
#include <engine/input/Input.h>
#include <ui/hud/DevicePrompts.h>

namespace ui {

DevicePrompts::Device DevicePrompts::Current() {
    switch (engine::Input::LastUsedDevice()) {
    case engine::InputDevice::Gamepad:
        return Device::Gamepad;
    case engine::InputDevice::Keyboard:
        return Device::Keyboard;
    // Pointer input counts as touch only where touch is supported; otherwise it gets the keyboard
    // wording.
    case engine::InputDevice::Pointer:
        return engine::Input::TouchSupported() ? Device::Touch : Device::Keyboard;
    }
    return Device::Keyboard;
}

const std::string& DevicePrompts::Pick(const std::string& touch, const std::string& keyboard,
                                       const std::string& gamepad) {
    switch (Current()) {
    case Device::Touch:
        return touch;
    case Device::Gamepad:
        return gamepad;
    case Device::Keyboard:
        break;
    }
    return keyboard;
}

void DevicePromptText::LateUpdate() {
    if (label == nullptr) {
        return;
    }
    std::string composed = compose ? compose(DevicePrompts::Current()) : std::string();
    const std::string& wording = composed.empty() ? DevicePrompts::Pick(touch, keyboard, gamepad) : composed;
    // Assigns only on a difference, so an unchanged wording leaves the label untouched.
    if (label->text != wording) {
        label->text = wording;
    }
}

} // namespace ui
