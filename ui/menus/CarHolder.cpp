/*
 * Ties one ship button to the ship it stands for. Init stores the ship, paints its picture and
 * lock, and derives the flag that gates OnClick. Clicking an owned ship announces it through
 * CarSelectedSignal and then records it on the user. When CarUnlockedSignal names the ship held
 * here, Init runs again and repaints the button.
 */
#include <engine/core/GameObject.h>
#include <engine/signals/Signals.h>
#include <engine/ui/Button.h>
#include <game/CupDefinitionUtils.h>
#include <game/SaveLoad.h>
#include <ui/menus/CarHolder.h>
#include <ui/menus/MenuSignals.h>
#include <ui/menus/MenuSprites.h>
#include <ui/menus/MenuUtils.h>

namespace ui {

void CarHolder::Awake() {
    if (auto* button = GetComponent<engine::Button>()) {
        button->onClick.AddListener([this] { OnClick(); });
    }
    engine::Signals::Get<CarUnlockedSignal>().AddListener(*this,
                                                          [this](const game::CarData& car) { OnCarUnlocked(car); });
}

void CarHolder::Init(const game::CarData& carData) {
    _carData = carData;
    if (CarImage != nullptr) {
        CarImage->sprite = MenuSprites::Load(game::CupDefinitionUtils::GetCarResourceID(carData, 1));
        CarImage->transform().SetLocalScale(engine::Vector3{0.8f, 0.8f, 0.8f});
    }
    // Ownership is looked up afresh on each call, so an unlock has to be recorded on the user
    // before CarUnlockedSignal goes out.
    _isLocked = !game::User::CarIdOwned(carData.car_id);
    if (CarImage != nullptr) {
        CarImage->color = _isLocked ? kLockedTint : engine::Color::White();
    }
    MenuUtils::SetShown(LockImage, _isLocked);
}

void CarHolder::OnClick() {
    if (_isLocked) {
        return;
    }
    engine::Signals::Get<CarSelectedSignal>().Dispatch(_carData);
    game::SaveLoad::GetUser().SetSelectedShip(_carData.car_id);
}

void CarHolder::SetIsButtonActive(bool isActive) {
    MenuUtils::SetShown(ButtonOn, isActive);
    MenuUtils::SetShown(ButtonOff, !isActive);
}

void CarHolder::OnCarUnlocked(const game::CarData& carData) {
    if (carData.car_id == _carData.car_id) {
        Init(carData);
    }
}

} // namespace ui
