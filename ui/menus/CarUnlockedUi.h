#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Button.h>
#include <engine/ui/Image.h>
#include <engine/ui/Text.h>
#include <game/GameData.h>

#include <functional>

namespace ui {

// The notice that a ship has just been unlocked; its confirm button closes it and calls back once.
class CarUnlockedUi : public engine::Component {
public:
    engine::Button* ConfirmButton = nullptr;
    // Where the notice names and shows the new ship (optional).
    engine::Text* CarName = nullptr;
    engine::Image* CarImage = nullptr;

    void Init(const game::CarData& carData, std::function<void()> onConfirmClicked);
    void OnConfirmClicked();

    void Awake() override;

private:
    std::function<void()> _onConfirmClicked;
};

} // namespace ui
