#include <race/ICombatRace.h>
#include <race/RaceController.h>

namespace race {

namespace {

ICombatRace* gStandIn = nullptr;

// The race controller as combat sees it.
class RaceControllerCombat final : public ICombatRace {
public:
    bool IsInPlay() const override { return RaceController::Instance()->IsInPlay(); }
    int CombatShipCount() const override { return static_cast<int>(RaceController::Instance()->AllCars.size()); }
    ship::CarController* CombatShipAt(int index) const override {
        return RaceController::Instance()->AllCars[static_cast<std::size_t>(index)];
    }
    void ShowWeaponTutorial() override { RaceController::Instance()->ShowWeaponTutorial(); }
};

} // namespace

ICombatRace* ICombatRace::Current() {
    if (gStandIn != nullptr) {
        return gStandIn;
    }
    if (RaceController::Instance() == nullptr) {
        return nullptr;
    }
    static RaceControllerCombat raceController;
    return &raceController;
}

void ICombatRace::SetStandIn(ICombatRace* race) {
    gStandIn = race;
}

} // namespace race
