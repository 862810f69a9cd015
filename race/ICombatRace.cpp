#include <engine/core/World.h>
#include <race/ICombatRace.h>
#include <race/RaceController.h>

namespace race {

namespace {

// A test's or a tool's race standing in for the scene's race controller; it goes with the scene.
struct SceneStandIn {
    ICombatRace* race = nullptr;
};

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
    engine::World* world = engine::World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
    if (ICombatRace* standIn = world->SceneShared<SceneStandIn>().race) {
        return standIn;
    }
    if (RaceController::Instance() == nullptr) {
        return nullptr;
    }
    static RaceControllerCombat raceController;
    return &raceController;
}

void ICombatRace::SetStandIn(ICombatRace* race) {
    if (engine::World* world = engine::World::CurrentOrNull()) {
        world->SceneShared<SceneStandIn>().race = race;
    }
}

} // namespace race
