#pragma once

#include <engine/core/Component.h>

namespace ui {

// The main menu's start button leads to the race-select hub.
class MainMenu : public engine::Component {
public:
    void OnStartClick();
};

} // namespace ui
