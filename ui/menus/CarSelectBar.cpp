/*
 * Builds the row of ship buttons and marks the chosen one. Init copies the template once per ship
 * and collects the copies in Cars; SetIndex then walks that list, so Init has to come first. An
 * entry's position in Cars matches the ship's position in the game data.
 */
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/ui/RectTransform.h>
#include <game/GameData.h>
#include <ui/menus/CarSelectBar.h>

namespace ui {

void CarSelectBar::Init() {
    if (CarHolder == nullptr) {
        return;
    }
    const std::vector<game::CarData>& cars = game::GameData::Current().cars;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        engine::GameObject* copy = engine::Instantiate(CarHolder->gameObject(), ItemHolder);
        copy->SetActive(true);
        // With the default spacing of 220 the first button sits at x 0 and the third at 440.
        engine::Vector3 position{buttonSpacing * static_cast<float>(i), 0.0f, 0.0f};
        // Laid-out widgets take their place from their rectangle; plain objects from the transform.
        if (auto* rect = copy->GetComponent<engine::RectTransform>()) {
            rect->anchoredPosition = engine::Vector2{position.x, position.y};
        }
        copy->transform().SetLocalPosition(position);
        copy->transform().SetLocalScale(engine::Vector3::One());
        auto* holder = copy->GetComponent<ui::CarHolder>();
        holder->Init(cars[i]);
        Cars.push_back(holder);
    }
}

void CarSelectBar::SetIndex(int idx) {
    for (std::size_t i = 0; i < Cars.size(); ++i) {
        if (Cars[i] != nullptr) {
            // An index outside the list, such as -1, switches every button to its off look.
            Cars[i]->SetIsButtonActive(static_cast<int>(i) == idx);
        }
    }
}

} // namespace ui
