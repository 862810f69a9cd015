#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>
#include <engine/prefs/Prefs.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/GameData.h>
#include <game/GameDataLoader.h>
#include <game/SaveLoad.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>
#include <ship/ShipBody.h>
#include <ship/ShipComponents.h>
#include <track/ITrackCollisionReceiver.h>
#include <track/TrackComponents.h>

#include <gtest/gtest.h>
#include <support/ShipParts.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ship::testing {

// A flat straight track piece from `start` along `direction` (horizontal), `count` points `spacing`
// apart, with side tangents and distances as the track builder leaves them.
inline curves::CurveDefinitionPtr StraightPiece(engine::Vector3 start, int count, float spacing, float leftWidth,
                                                float rightWidth, bool barriers = true,
                                                engine::Vector3 direction = engine::Vector3::Forward()) {
    std::vector<curves::CurvePoint> points;
    for (int i = 0; i < count; ++i) {
        const float along = static_cast<float>(i) * spacing;
        const float dist = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        points.emplace_back(dist, start + direction * along, direction, engine::Vector3::Up(), leftWidth, rightWidth,
                            along, barriers, barriers, 0.0f);
    }
    auto piece = std::make_shared<curves::CurveDefinition>();
    piece->curvePoints = curves::ShareCurvePointBatch(std::move(points));
    curves::FormulaicCurveUtils::GenerateSideTangents(piece->curvePoints);
    static engine::InstanceId nextUid = 1000;
    piece->Uid = ++nextUid;
    return piece;
}

// Pushes its ship along its own forward axis every physics step, like a driver holding the throttle.
struct Thruster : engine::Component {
    float force = 0.0f;
    void FixedUpdate() override {
        if (auto* body = GetComponent<engine::Rigidbody>()) {
            body->AddRelativeForce(engine::Vector3{0.0f, 0.0f, force});
        }
    }
};

// Stands in for a built track piece's landing boxes: a ship entering it is told it landed on `piece`.
struct LandingBox : engine::Component {
    curves::CurveDefinition* piece = nullptr;
    void OnTriggerEnter(engine::Collider& car) override {
        for (const auto& component : car.gameObject().Components()) {
            if (auto* receiver = dynamic_cast<track::ITrackCollisionReceiver*>(component.get())) {
                receiver->OnTrackCollision(*piece);
                return;
            }
        }
    }
};

// One hull, "ship_01", with round stats: speed 200, acceleration 100, boost 20.
inline game::GameData OneShipGameData() {
    game::GameData data;
    game::CarData car;
    car.car_id = "ship_01";
    car.car_name = "Kestrel";
    car.speed = 200.0f;
    car.acceleration = 100.0f;
    car.boost = 20.0f;
    car.weapons = 15.0f;
    car.resource_id = "kestrel_";
    data.cars.push_back(car);
    return data;
}

// A world of its own with a running frame loop, the game's ship layers and a fixed random sequence;
// SimulateSeconds runs whole physics steps.
class ShipFixture : public ::testing::Test {
protected:
    ShipFixture() {
        engine::Time::Reset();
        engine::Random::Seed(11);
        engine::Physics::ResetLayerCollisionMatrix();
        ShipLayers::Configure();
        engine::Prefs::Install(nullptr);
        game::GameData::Install(std::make_shared<const game::GameData>(OneShipGameData()));
        game::SaveLoad::Load();
        // The player's sound rig belongs to the race; an empty stand-in keeps the ship's set-up quiet.
        engine::Resources::RegisterTemplate("PlayerSounds",
                                            [] { return engine::GameObject::CreateTemplate("PlayerSounds"); });
    }
    ~ShipFixture() override {
        engine::Physics::ResetLayerCollisionMatrix();
        game::GameData::Install(nullptr);
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame(engine::Time::kFixedDeltaTime);
        }
    }
    void SimulateSeconds(float seconds) {
        Steps(static_cast<int>(std::lround(seconds / engine::Time::kFixedDeltaTime)));
    }

    // A bare ship: the game's body and box collider with a curve follower, not yet on a piece.
    engine::GameObject* MakeShip(const char* name = "ship") {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->tag = "car";
        object->SetLayer(8);
        ShipBody::AddBody(*object);
        // The collider that lands sits on the root, where the race state listens for the track.
        object->AddComponent<engine::BoxCollider>()->SetSize(ShipBody::kColliderSize);
        object->AddComponent<CurveFollowController>();
        return object;
    }

    // A ship as the race spawns it, without regenerating its model: body, collider, curve follower,
    // force applier and race state, with a model, trails and a drop shadow; Init is left to the test.
    CarController* MakeRaceShip(const char* name = "ship") { return support::AddRaceState(*MakeShip(name)); }
    // Init as an AI ship of skill 0 in grid slot 0, or as player 0.
    static void InitShip(CarController& car, curves::CurveDefinition& piece, engine::Vector3 position, bool player,
                         int laps = 3) {
        std::optional<game::RacerDefinition> racer;
        if (!player) {
            racer = game::RacerDefinition();
            racer->CarID = "ship_01";
            racer->Name = "Ada";
        }
        CarController::Settings settings;
        settings.startPosition = position;
        settings.playerNumber = player ? 0 : -1;
        settings.regenerateCar = false;
        settings.totalLaps = laps;
        settings.racerDefinition = racer;
        settings.playerCarID = "ship_01";
        settings.gridSlot = 0;
        car.Init(piece, settings);
    }

    engine::World world;
    engine::FrameLoop loop{world};
    engine::PhysicsWorld physics{loop};
};

// Races on the shipped tracks: the shipped game data and the track and ship components on top of a
// ShipFixture's world.
class ShippedTrackFixture : public ShipFixture {
protected:
    ShippedTrackFixture() {
        const auto text = engine::Resources::LoadText(game::GameDataLoader::kResourceName);
        game::GameDataLoad load = game::GameDataLoader::Parse(text.value_or(""));
        if (load.ok()) {
            game::GameData::Install(std::make_shared<const game::GameData>(std::move(*load.data)));
        }
        track::RegisterTrackComponents();
        RegisterShipComponents();
    }
    ~ShippedTrackFixture() override { engine::Resources::ClearCache(); }
};

} // namespace ship::testing
