/*
 * Fills the upgrade lines for one ship and carries out the upgrades bought on them. Init keeps a
 * copy of an owned ship, while InitNotOwned clears it, and both draw through ShowLines. A click
 * comes back from a line with its stat index, the purchase goes through game::User, and a success
 * announces the spent credits and draws the panel again.
 */
#include <engine/core/GameObject.h>
#include <engine/signals/Signals.h>
#include <game/GameData.h>
#include <game/SaveLoad.h>
#include <ui/menus/CurrencyChangedTransaction.h>
#include <ui/menus/StatsLineUi.h>
#include <ui/menus/StatsUi.h>

#include <fmt/format.h>

namespace ui {

void StatsUi::Init(const game::Ship& ship) {
    _ship = ship;
    ShowLines(ship, true);
}

void StatsUi::InitNotOwned(const game::CarData& carData) {
    // With no ship kept, OnUpgradeClicked returns at once; the ship built from the car id serves
    // only to show its stats.
    _ship.reset();
    ShowLines(game::Ship(carData.car_id), false);
}

void StatsUi::ShowMessage(const std::string& text, engine::Color color) {
    if (Message != nullptr) {
        Message->text = text;
        Message->color = color;
    }
}

void StatsUi::ShowLines(const game::Ship& ship, bool owned) {
    // Each redraw puts the explanation back, so a refusal message disappears after the next
    // successful upgrade.
    ShowMessage(kExplanation, kExplanationColor);
    std::vector<StatsLineUi*> lines = gameObject().GetComponentsInChildren<StatsLineUi>(true);
    const float values[] = {ship.GetSpeed(), ship.GetAcceleration(), ship.GetBoost(), ship.GetWeapons()};
    // Lines are matched to stats by the order they are found in, so reordering them in the scene
    // changes which stat each one shows and buys.
    for (int i = 0; i < game::Ship::StatCount && i < static_cast<int>(lines.size()); ++i) {
        int level = *ship.Level(i);
        lines[static_cast<std::size_t>(i)]->Init(values[i], level, i,
                                                 [this](int statIndex) { OnUpgradeClicked(statIndex); });
        if (engine::Button* button = lines[static_cast<std::size_t>(i)]->UpgradeButton) {
            // A stat at "MAX" has nothing left to buy: its button shows as off.
            bool maxed = level >= static_cast<int>(game::GameData::Current().upgradeCosts.size());
            button->interactable = owned && !maxed;
        }
    }
}

void StatsUi::OnUpgradeClicked(int statIndex) {
    if (!_ship) {
        return;
    }
    int cost = -1;
    if (!game::User::TryUpgradeShip(_ship->shipId, statIndex, cost)) {
        // A price comes back only when the credits fall short (a stat at its top has its button off).
        if (cost >= 0) {
            int credits = game::SaveLoad::GetUser().Wallet.credits;
            ShowMessage(fmt::format("Not enough credits: the {0} upgrade costs {1}, you have {2} ({3} short).",
                                    StatsLineUi::DisplayName(statIndex), cost, credits, cost - credits),
                        kRefusalColor);
        }
        return;
    }
    // The change is signed: an upgrade costing 300 is sent as -300.
    engine::Signals::Get<CurrencyChangedSignal>().Dispatch(
        CurrencyChangedTransaction{CurrencyChangedTransaction::CurrencyType::Credits, -cost, transform().Position()});
    // The kept copy still has the old level, so the ship is fetched again to show the new level,
    // price and pips.
    if (const game::Ship* upgraded = game::User::GetShip(_ship->shipId)) {
        Init(*upgraded);
    }
}

} // namespace ui
