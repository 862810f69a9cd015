#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/Text.h>
#include <engine/ui/UiEvent.h>
#include <game/GameData.h>

#include <functional>

namespace ui {

// One area of the world map. Locked, it shows its name and trophy requirement under a cover that unlocks
// it on a tap once the trophies suffice; unlocked, its race buttons and ship-unlock buttons.
class MapAreaUi : public engine::Component {
public:
    engine::CanvasGroup* SectorContent = nullptr;
    engine::CanvasGroup* LockedArea = nullptr;
    engine::Text* SectorName = nullptr;
    engine::Text* TrophyRequirement = nullptr;
    engine::Image* LockImage = nullptr;
    // Called once the area has been unlocked by a tap: what races its tracks (the cups) opens with it.
    std::function<void()> onUnlocked;

    void Init(const game::MapArea& mapArea);
    void InitRaceButtons();
    void TryToUnlock();

    const game::MapArea& mapArea() const { return _mapArea; }

private:
    game::MapArea _mapArea;
    engine::UiEvent<>::ListenerId _unlockListener = 0;
};

} // namespace ui
