/*
 * Offers one ship for unlocking. Init compares the wallet's trophies with the node's requirement,
 * shows either the lock or the confirm button, and hides the whole widget if the ship is already
 * owned. A confirmed click tries the unlock on the user, runs Init again on the new state and then
 * announces the ship, which lets the ship bar's holders repaint.
 */
#include <engine/core/GameObject.h>
#include <engine/signals/Signals.h>
#include <engine/tween/Tweens.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameManager.h>
#include <game/SaveLoad.h>
#include <ui/menus/CarUnlockButton.h>
#include <ui/menus/MenuSignals.h>
#include <ui/menus/MenuSprites.h>
#include <ui/menus/MenuUtils.h>

#include <fmt/format.h>

namespace ui {

void CarUnlockButton::Init(const game::CarUnlockNode& carUnlockNode) {
    _carUnlockNode = carUnlockNode;
    game::User& user = game::SaveLoad::GetUser();
    const game::CarData* car = game::GameData::Current().FindCar(carUnlockNode.carId);
    if (CarImage != nullptr && car != nullptr) {
        CarImage->sprite = MenuSprites::Load(game::CupDefinitionUtils::GetCarResourceID(*car, 1));
    }
    int trophies = user.Wallet.trophyCount;
    // Meeting the requirement exactly is enough: 10 trophies unlock a ship that needs 10, and the
    // text reads "10/10".
    bool canUnlock = trophies >= carUnlockNode.unlockRequirement;
    if (TrophyRequirement != nullptr) {
        TrophyRequirement->text = fmt::format("{0}/{1}", trophies, carUnlockNode.unlockRequirement);
        if (canUnlock) {
            TrophyRequirement->color = MenuUtils::kRequirementMet;
        }
    }
    MenuUtils::SetShown(LockImage, !canUnlock);
    MenuUtils::SetShown(ConfirmButton, canUnlock);
    if (game::User::CarIdOwned(carUnlockNode.carId)) {
        MenuUtils::SetShown(&gameObject(), false);
        return;
    }
    if (ConfirmButton != nullptr) {
        // Init runs again after an unlock, so the former listener goes first; otherwise one click
        // would call OnUnlockClicked twice.
        ConfirmButton->onClick.RemoveListener(_confirmListener);
        _confirmListener = ConfirmButton->onClick.AddListener([this] { OnUnlockClicked(); });
    }
    // The IsActive check keeps a repeated Init from stacking a second pulse on the same button.
    // One round lasts 0.4 + 2.0 = 2.4 seconds.
    if (canUnlock && ConfirmButton != nullptr && !_loopSeq.IsActive()) {
        // The attention pulse: a quick punch, then a pause, for as long as the button lives.
        _loopSeq = engine::Tweens::NewSequence();
        _loopSeq.Append(engine::Tweens::PunchScale(ConfirmButton->transform(), 0.15f, 0.4f, 3, 1.0f));
        _loopSeq.AppendInterval(2.0f);
        _loopSeq.SetLoops(-1);
        _loopSeq.SetTarget(*this);
    }
}

void CarUnlockButton::OnUnlockClicked() {
    if (!game::SaveLoad::GetUser().TryUnlockShip(_carUnlockNode)) {
        if (LockImage != nullptr) {
            engine::Tweens::PunchScale(LockImage->transform(), engine::Vector3{0.2f, 0.2f, 0.0f}, 0.2f, 10, 1.0f);
        }
        return;
    }
    Init(_carUnlockNode);
    game::GameManager* manager = game::GameManager::Instance();
    // The signal carries the full ship data, while the node holds only its id. If the lookup finds
    // nothing no signal is sent, but the button still disappears.
    if (const game::CarData* car = manager != nullptr ? manager->GetCarDataFromId(_carUnlockNode.carId) : nullptr) {
        engine::Signals::Get<CarUnlockedSignal>().Dispatch(*car);
    }
    MenuUtils::SetShown(&gameObject(), false);
}

void CarUnlockButton::OnDestroy() {
    // The pulse loops without end, so it has to be stopped by hand when this component goes.
    _loopSeq.Kill();
}

} // namespace ui
