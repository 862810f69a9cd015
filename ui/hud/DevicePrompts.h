#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Text.h>

#include <functional>
#include <string>

namespace ui {

// Texts that name what to press follow the device: taps on a touch screen, keys on a keyboard, buttons
// on a gamepad (whichever was used last on a desktop).
class DevicePrompts {
public:
    enum class Device { Touch, Keyboard, Gamepad };
    // A touch screen counts when there is one and the player is not on keys or a pad right now.
    static Device Current();
    // One of three wordings for the current device.
    static const std::string& Pick(const std::string& touch, const std::string& keyboard, const std::string& gamepad);
};

// Keeps a label's text on the wording for the device in use.
class DevicePromptText : public engine::Component {
public:
    engine::Text* label = nullptr;
    std::string touch;
    std::string keyboard;
    std::string gamepad;
    // Where the wording names bindings the player can change while the label is up (a lesson card over a race
    // whose settings are one pause away), it is made afresh for the device; an empty result keeps the fixed one.
    std::function<std::string(DevicePrompts::Device)> compose;

    void Start() override { LateUpdate(); }
    void LateUpdate() override;
};

} // namespace ui
