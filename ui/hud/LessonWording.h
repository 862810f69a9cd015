#pragma once

#include <ui/hud/DevicePrompts.h>

#include <string>

namespace ui {

// What the two lessons of the tutorial race say on a keyboard or a gamepad, naming the keys and buttons of the
// settings as they are bound now. Empty for touch: that wording names the on-screen buttons and never changes.
class LessonWording {
public:
    static std::string Movement(DevicePrompts::Device device);
    static std::string Weapon(DevicePrompts::Device device);
};

} // namespace ui
