#pragma once

#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/ui/Text.h>
#include <game/GameData.h>
#include <game/Ship.h>

#include <optional>
#include <string>

namespace ui {

// The upgrade panel of the shown ship: its four stat lines (speed, acceleration, boost, weapons).
class StatsUi : public engine::Component {
public:
    // What the stat numbers stand for: ratings that drive the ship's forces, not shares of anything.
    static constexpr const char* kExplanation =
        "Ratings, +3 per upgrade: Speed cuts drag, Acceleration is thrust (100% = standard), Boost is the kick of "
        "a boost, Weapons is a rating only.";
    static constexpr engine::Color kExplanationColor{0.55f, 0.6f, 0.75f, 1.0f};
    static constexpr engine::Color kRefusalColor{1.0f, 0.45f, 0.45f, 1.0f};

    // --- Designer fields ---
    // A line under the stats: what the numbers mean, or why the upgrade just pressed could not be bought.
    engine::Text* Message = nullptr;

    // An owned ship: its stats and levels, upgradable.
    void Init(const game::Ship& ship);
    // A ship the player does not own yet: its base stats at level 0, with the upgrade buttons switched off
    // (the profile has no ship record to upgrade).
    void InitNotOwned(const game::CarData& carData);
    void OnUpgradeClicked(int statIndex);

    const std::optional<game::Ship>& ship() const { return _ship; }

private:
    void ShowLines(const game::Ship& ship, bool owned);
    void ShowMessage(const std::string& text, engine::Color color);

    std::optional<game::Ship> _ship;
};

} // namespace ui
