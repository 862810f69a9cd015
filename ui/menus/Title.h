#pragma once

#include <engine/core/Component.h>

namespace ui {

// The title screen: holding "Fire1" opens the main menu.
class Title : public engine::Component {
public:
    static constexpr const char* kMainMenuScene = "MainMenu";
    void Update() override;
};

} // namespace ui
