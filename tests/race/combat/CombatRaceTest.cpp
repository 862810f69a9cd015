#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/physics/Physics.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/Resources.h>
#include <engine/signals/Signals.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/GameData.h>
#include <game/GameDataLoader.h>
#include <game/SaveLoad.h>
#include <race/CombatComponents.h>
#include <race/ICombatRace.h>
#include <race/PickupDefinition.h>
#include <race/ProjectileController.h>
#include <race/RaceController.h>
#include <race/WeaponsController.h>
#include <ship/CarController.h>
#include <ship/HeadlessRace.h>
#include <ship/ShipComponents.h>
#include <ship/ShipTemplates.h>
#include <track/TrackComponents.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace race {
namespace {

// The ships of the race in the order of a race controller that is never started: combat reads them,
// and the controller's own sort decides the race order.
class SortedRace : public engine::Component, public ICombatRace {
public:
    RaceController* controller = nullptr;

    // A pickup cannot be used while the race is not in play, so the cannon would stay in its slot
    // without this.
    bool IsInPlay() const override { return true; }
    int CombatShipCount() const override { return static_cast<int>(controller->AllCars.size()); }
    // The index is not checked here: it has to lie between 0 and CombatShipCount() - 1.
    ship::CarController* CombatShipAt(int index) const override {
        return controller->AllCars[static_cast<std::size_t>(index)];
    }
    void ShowWeaponTutorial() override {}
};

// A seeded headless race on the first area's first track with the game's own data, ships and track.
class CombatRaceTest : public ::testing::Test {
protected:
    CombatRaceTest() {
        // These settings are process-wide, so an earlier test could otherwise leak into this one.
        // The fixed seed makes the random draws repeat from run to run.
        engine::Time::Reset();
        engine::Random::Seed(3);
        engine::Physics::ResetLayerCollisionMatrix();
        engine::Signals::RemoveAllListeners();
        engine::Prefs::Install(nullptr);
        const std::optional<std::string> text = engine::Resources::LoadText(game::GameDataLoader::kResourceName);
        game::GameDataLoad load = game::GameDataLoader::Parse(text.value_or(""));
        // Fatal assertions cannot be used in a constructor, so a failed load is only recorded, and
        // the next lines fall back to an empty id and empty data instead of reading a missing
        // result.
        EXPECT_TRUE(load.ok()) << load.error;
        trackId = load.ok() ? load.data->mapAreas.front().raceNodes.front().trackId : "";
        game::GameData::Install(std::make_shared<const game::GameData>(load.data.value_or(game::GameData{})));
        game::SaveLoad::Load();
        ship::ShipLayers::Configure();
        track::RegisterTrackComponents();
        ship::RegisterShipComponents();
        RegisterCombatComponents();

        engine::GameObject* raceObject = engine::GameObject::Create("Race");
        raceObject->SetActive(false);
        controller = raceObject->AddComponent<RaceController>();
        standIn = engine::GameObject::Create("Combat")->AddComponent<SortedRace>();
        standIn->controller = controller;
        ICombatRace::SetStandIn(standIn);
    }
    ~CombatRaceTest() override {
        ICombatRace::SetStandIn(nullptr);
        engine::Physics::ResetLayerCollisionMatrix();
        game::GameData::Install(nullptr);
    }

    int PlayerPosition() const {
        // Zero-based from the front of the order. A player missing from the list would give the
        // list's size, because the search then stops at end().
        const auto found = std::find(controller->AllCars.begin(), controller->AllCars.end(), player);
        return static_cast<int>(found - controller->AllCars.begin());
    }

    // Declared before the loop, which is built on it, and the physics world, which is built on the
    // loop; members are destroyed in reverse order. All three exist by the time the constructor
    // body creates objects.
    engine::World world;
    engine::FrameLoop loop{world};
    engine::PhysicsWorld physics{loop};
    std::string trackId;
    RaceController* controller = nullptr;
    SortedRace* standIn = nullptr;
    ship::CarController* player = nullptr;
};

TEST_F(CombatRaceTest, ACannonFiredAtThePackAheadKnocksOutAShipThatLeavesTheRaceOrder) {
    ship::HeadlessRace race;
    ASSERT_TRUE(race.Load(trackId));
    std::vector<ship::CarController*> pack = race.SpawnShips(8, 0.8f, 2);
    ASSERT_EQ(pack.size(), 8u);

    // The player's ship at the very back of the grid, with its weapon slot.
    engine::GameObject* playerShip = engine::Instantiate(*engine::Resources::Load(ship::ShipTemplates::kShipTemplate));
    auto* weapons = playerShip->AddComponent<WeaponsController>();
    player = playerShip->GetComponent<ship::CarController>();
    const curves::CurvePoint& back = *race.StartPiece()->curvePoints.front();
    ship::CarController::Settings settings;
    settings.startPosition = back.position + back.up;
    settings.playerNumber = 0;
    settings.totalLaps = 2;
    settings.playerCarID = "ship_01";
    settings.gridSlot = 0;
    player->Init(*race.StartPiece(), settings);

    controller->AllCars = pack;
    controller->AllCars.push_back(player);
    for (ship::CarController* car : controller->AllCars) {
        car->StartRace();
    }
    loop.RunHeadlessFrames(30);
    controller->SortCars();
    const int before = PlayerPosition();
    ASSERT_EQ(before, 8) << "the player starts behind the whole pack";

    weapons->SetPickup(PickupDefinition(PickupDefinition::PickupType::Cannon));
    weapons->UsePickup();
    EXPECT_EQ(weapons->Usages(), 1);
    loop.RunHeadlessFrames(240);

    // Counted in pack, which is a separate copy of the list, because the sort below takes
    // knocked-out ships out of AllCars.
    const int knockedOut = static_cast<int>(
        std::count_if(pack.begin(), pack.end(), [](const ship::CarController* car) { return !car->IsAlive; }));
    EXPECT_GE(knockedOut, 1);
    EXPECT_TRUE(player->IsAlive);
    EXPECT_TRUE(world.FindObjectsOfType<ProjectileController>().size() < 5u) << "a shot that hits is used up";

    controller->SortCars();
    EXPECT_EQ(static_cast<int>(controller->AllCars.size()), 9 - knockedOut);
    for (const ship::CarController* car : controller->AllCars) {
        EXPECT_TRUE(car->IsAlive);
    }
    // One knocked-out ship is enough: it leaves 8 entries at positions 0 to 7, so even a player
    // who is still last stands below 8.
    EXPECT_LT(PlayerPosition(), before);
}

} // namespace
} // namespace race
