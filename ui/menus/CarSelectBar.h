#pragma once

#include <engine/core/Component.h>
#include <engine/core/Transform.h>
#include <ui/menus/CarHolder.h>

#include <vector>

namespace ui {

// The ship bar: one button per ship of the game data, in its order, spaced along x.
class CarSelectBar : public engine::Component {
public:
    // The template the buttons are copied from.
    ui::CarHolder* CarHolder = nullptr;
    engine::Transform* ItemHolder = nullptr;
    std::vector<ui::CarHolder*> Cars;
    // Canvas units between two buttons.
    float buttonSpacing = 220.0f;

    void Init();
    void SetIndex(int idx);
};

} // namespace ui
