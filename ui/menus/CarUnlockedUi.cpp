/*
 * Shows the unlock notice and hands control back when it is confirmed. Init stores the callback,
 * fills in the ship and shows the notice; the confirm click, bound in Awake, hides it and runs the
 * callback.
 */
#include <engine/core/GameObject.h>
#include <engine/tween/Tweens.h>
#include <game/CupDefinitionUtils.h>
#include <ui/menus/CarUnlockedUi.h>
#include <ui/menus/MenuSprites.h>
#include <ui/menus/MenuUtils.h>

#include <utility>

namespace ui {

void CarUnlockedUi::Awake() {
    if (ConfirmButton != nullptr) {
        ConfirmButton->onClick.AddListener([this] { OnConfirmClicked(); });
    }
}

void CarUnlockedUi::Init(const game::CarData& carData, std::function<void()> onConfirmClicked) {
    _onConfirmClicked = std::move(onConfirmClicked);
    if (CarName != nullptr) {
        CarName->text = carData.car_name;
    }
    if (CarImage != nullptr) {
        CarImage->sprite = MenuSprites::Load(game::CupDefinitionUtils::GetCarResourceID(carData, 1));
    }
    MenuUtils::SetShown(&gameObject(), true);
    // Back to full size first, so a punch cut short earlier does not leave the new one starting
    // from an odd scale.
    transform().SetLocalScale(engine::Vector3::One());
    engine::Tweens::PunchScale(transform(), 0.15f, 0.15f, 10, 1.0f);
}

void CarUnlockedUi::OnConfirmClicked() {
    MenuUtils::SetShown(&gameObject(), false);
    // Emptied before the call: a callback that opens the notice again keeps the new callback it
    // sets, and a second click finds nothing to run.
    std::function<void()> callback = std::exchange(_onConfirmClicked, nullptr);
    if (callback) {
        callback();
    }
}

} // namespace ui
