#pragma once

#include <engine/render/Texture.h>

#include <memory>

namespace ui {

// The pictures of what a race pays, shared by the race's currency bar and results and by the menus: a gold
// trophy cup and a credit coin with its diamond mark, drawn in code at the size they are shown.
class RewardIcons {
public:
    static std::shared_ptr<engine::Texture> Trophy(int size);
    static std::shared_ptr<engine::Texture> Coin(int size);
};

} // namespace ui
