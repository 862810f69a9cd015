#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/Resources.h>
#include <engine/signals/Signals.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/GameData.h>
#include <game/SaveLoad.h>
#include <race/CombatComponents.h>
#include <race/ICombatRace.h>
#include <ship/CarController.h>
#include <ship/ShipComponents.h>

#include <gtest/gtest.h>
#include <support/ShipParts.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace race::testing {

// Stands in for the race controller: in play or not, the ships in race order, the weapon lesson.
class FakeRace : public engine::Component, public ICombatRace {
public:
    bool inPlay = true;
    std::vector<ship::CarController*> ships;
    int weaponTutorialsShown = 0;

    bool IsInPlay() const override { return inPlay; }
    int CombatShipCount() const override { return static_cast<int>(ships.size()); }
    ship::CarController* CombatShipAt(int index) const override { return ships[static_cast<std::size_t>(index)]; }
    void ShowWeaponTutorial() override { ++weaponTutorialsShown; }

    void Awake() override { ICombatRace::SetStandIn(this); }
    void OnDestroy() override { ICombatRace::SetStandIn(nullptr); }
};

// A world with physics of its own per test, the combat templates registered, a quiet signal hub, a
// fresh preference store, one hull in the game data and a fixed random sequence. Helpers make straight
// track pieces along +z and ships that are dynamic bodies hanging still in the air: AI ships as the
// race state is before its set-up, or the player's ship set up on a piece.
class CombatFixture : public ::testing::Test {
protected:
    CombatFixture() {
        engine::Time::Reset();
        engine::Random::Seed(7);
        engine::Physics::ResetLayerCollisionMatrix();
        // The game's layer matrix: pickups, shots and bombs on the default layer meet the ships.
        ship::ShipLayers::Configure();
        engine::Signals::RemoveAllListeners();
        engine::Prefs::Install(nullptr);
        game::GameData data;
        game::CarData hull;
        hull.car_id = "ship_01";
        data.cars.push_back(hull);
        game::GameData::Install(std::make_shared<const game::GameData>(data));
        game::SaveLoad::Load();
        // The player's sound rig is not under test.
        engine::Resources::RegisterTemplate("PlayerSounds",
                                            [] { return engine::GameObject::CreateTemplate("PlayerSounds"); });
        RegisterCombatComponents();
        race = engine::GameObject::Create("Race")->AddComponent<FakeRace>();
    }
    ~CombatFixture() override {
        engine::Physics::ResetLayerCollisionMatrix();
        engine::Signals::RemoveAllListeners();
        game::GameData::Install(nullptr);
    }

    // Points every `spacing` units from `start` along +z, flat, `halfWidth` to each side.
    static std::shared_ptr<curves::CurveDefinition> StraightPiece(engine::Vector3 start, float length,
                                                                  float halfWidth = 10.0f, float spacing = 10.0f) {
        std::vector<curves::CurvePoint> points;
        const int count = static_cast<int>(length / spacing) + 1;
        for (int i = 0; i < count; ++i) {
            const float along = static_cast<float>(i) * spacing;
            points.emplace_back(along / length, start + engine::Vector3{0.0f, 0.0f, along}, engine::Vector3::Forward(),
                                engine::Vector3::Up(), halfWidth, halfWidth, along, true, true, 0.0f);
        }
        auto piece = std::make_shared<curves::CurveDefinition>();
        piece->curvePoints = curves::ShareCurvePointBatch(std::move(points));
        curves::FormulaicCurveUtils::GenerateSideTangents(piece->curvePoints);
        return piece;
    }

    ship::CarController* Ship(const std::string& name, engine::Vector3 position, bool inRace = true) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->tag = "car";
        object->SetLayer(ship::ShipLayers::kRaceCarTrack);
        object->transform().SetPosition(position);
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(1000.0f);
        object->AddComponent<engine::BoxCollider>()->SetSize({1.2f, 0.5f, 2.4f});
        ship::CarController* car = support::AddRaceState(*object);
        if (inRace) {
            race->ships.push_back(car);
        }
        return car;
    }
    // The player's ship, set up (its curve follower off: it hangs where it is put).
    ship::CarController* PlayerShip(engine::Vector3 position) {
        ship::CarController* car = Ship("player", position);
        ship::CarController::Settings settings;
        settings.startPosition = position;
        settings.playerNumber = 0;
        settings.regenerateCar = false;
        settings.playerCarID = "ship_01";
        settings.gridSlot = 0;
        car->Init(*spawnPiece, settings);
        car->GetCurveFollowController()->SetEnabled(false);
        return car;
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame(engine::Time::kFixedDeltaTime);
        }
    }
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / engine::Time::kFixedDeltaTime + 0.5f)); }

    engine::World world;
    engine::FrameLoop loop{world};
    engine::PhysicsWorld physics{loop};
    FakeRace* race = nullptr;
    std::shared_ptr<curves::CurveDefinition> spawnPiece = StraightPiece({0, 0, 0}, 100.0f);
};

} // namespace race::testing
