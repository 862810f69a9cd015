#pragma once

#include <engine/core/Component.h>
#include <engine/tween/Tween.h>
#include <engine/ui/Button.h>
#include <engine/ui/Image.h>
#include <engine/ui/Text.h>
#include <game/GameData.h>

namespace ui {

// A ship that can be unlocked in a map area: its picture and trophy requirement; once the trophies suffice,
// a pulsing confirm button that unlocks the ship.
class CarUnlockButton : public engine::Component {
public:
    engine::Text* TrophyRequirement = nullptr;
    engine::Image* LockImage = nullptr;
    engine::GameObject* LockedContent = nullptr;
    engine::Button* ConfirmButton = nullptr;
    engine::Image* CarImage = nullptr;

    void Init(const game::CarUnlockNode& carUnlockNode);
    void OnUnlockClicked();

    void OnDestroy() override;

private:
    game::CarUnlockNode _carUnlockNode;
    engine::Sequence _loopSeq;
    engine::UiEvent<>::ListenerId _confirmListener = 0;
};

} // namespace ui
