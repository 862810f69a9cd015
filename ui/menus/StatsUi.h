#pragma once

#include <engine/core/Component.h>
#include <game/GameData.h>
#include <game/Ship.h>

#include <optional>

namespace ui {

// The upgrade panel of the shown ship: its four stat lines (speed, acceleration, boost, weapons).
class StatsUi : public engine::Component {
public:
    // An owned ship: its stats and levels, upgradable.
    void Init(const game::Ship& ship);
    // A ship the player does not own yet: its base stats at level 0, with the upgrade buttons switched off
    // (the profile has no ship record to upgrade).
    void InitNotOwned(const game::CarData& carData);
    void OnUpgradeClicked(int statIndex);

    const std::optional<game::Ship>& ship() const { return _ship; }

private:
    void ShowLines(const game::Ship& ship, bool owned);

    std::optional<game::Ship> _ship;
};

} // namespace ui
