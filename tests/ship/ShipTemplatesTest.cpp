/*
 * Builds ships from the ship template, most of them started on a straight piece through
 * CarController::Init, and checks which objects, layers, model and sounds they end up with. The
 * layer test fires the leave and land events on a single ship, so its second step starts from the
 * state the first one left. The traffic test steps the physics and sends a ship through a tagged
 * trigger volume; TestSpawner, set as the current spawner, records what is asked of it and returns
 * real ships. The last test needs no ship and compares the hull meshes with each other.
 */
#include "ShipFixture.h"

#include <engine/audio/EventEmitter.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Rigidbody.h>
#include <engine/physics/SphereCollider.h>
#include <engine/render/Mesh.h>
#include <engine/render/MeshFilter.h>
#include <engine/resources/Resources.h>
#include <ship/CarController.h>
#include <ship/PlayerSoundController.h>
#include <ship/ShipComponents.h>
#include <ship/ShipModels.h>
#include <ship/ShipTemplates.h>
#include <ship/SlipstreamController.h>
#include <ship/TrafficSpawner.h>
#include <ship/TriggerCollisionHandler.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace ship::testing {
namespace {

// The components are registered in the constructor, before a test body loads and instantiates the
// template that uses them. The destructor clears the resource cache so that a template loaded by
// one test is not carried into the next.
class ShipTemplatesTest : public ShipFixture {
protected:
    ShipTemplatesTest() { RegisterShipComponents(); }
    ~ShipTemplatesTest() override { engine::Resources::ClearCache(); }
};

TEST_F(ShipTemplatesTest, SpawnedShipCarriesItsPartsOnTheRightLayers) {
    engine::GameObject* ship = engine::Instantiate(*engine::Resources::Load(ShipTemplates::kShipTemplate));
    EXPECT_EQ(ship->tag, "car");
    EXPECT_EQ(ship->layer(), ShipLayers::kRaceCarTrack);
    // The collider that lands sits on the root, beside the race state that hears the landing.
    auto* box = ship->GetComponent<engine::BoxCollider>();
    // The pointer checks that use ASSERT guard the lines below them: a missing part ends the test
    // there instead of being dereferenced. Properties that nothing later depends on use EXPECT, so
    // one run can report several of them.
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsTrigger());
    auto* car = ship->GetComponent<CarController>();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->CarChild, nullptr);
    // A non-null field is not enough, because it could still refer to the template's own child.
    // Being under this ship's transform shows that the reference was carried over to the spawned
    // copy; BlobShadow gets the same check.
    EXPECT_TRUE(car->CarChild->transform().IsChildOf(ship->transform()));
    ASSERT_NE(car->BlobShadow, nullptr);
    EXPECT_TRUE(car->BlobShadow->transform().IsChildOf(ship->transform()));
    auto* handler = ship->GetComponentInChildren<TriggerCollisionHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->gameObject().layer(), ShipLayers::kShipContact);
    // The contact sphere is a trigger and so reports overlaps without pushing, while the root's
    // box above must be solid for the ship to land on it.
    EXPECT_TRUE(handler->GetComponent<engine::SphereCollider>()->IsTrigger());
    EXPECT_NE(ship->GetComponentInChildren<SlipstreamController>(), nullptr);
}

TEST_F(ShipTemplatesTest, PlayerShipTakesItsModelAndSoundRig) {
    auto piece = StraightPiece({0, 0, 0}, 30, 10.0f, 5.0f, 5.0f);
    engine::GameObject* ship = engine::Instantiate(*engine::Resources::Load(ShipTemplates::kShipTemplate));
    auto* car = ship->GetComponent<CarController>();
    CarController::Settings settings;
    settings.startPosition = {0.0f, 1.0f, 5.0f};
    settings.playerNumber = 0;
    settings.playerCarID = "ship_01";
    settings.gridSlot = 0;
    settings.aiSkill = 0.8f;
    // The other tests that call Init turn regenerateCar off; this one leaves it at its default,
    // because the model checked below is expected to come from Init.
    car->Init(*piece, settings);
    ASSERT_NE(car->CarChild, nullptr);
    // rfind with start position 0 can match only at the very beginning, so the result 0 means that
    // the name starts with the prefix. Whatever follows the prefix is left open.
    EXPECT_EQ(car->CarChild->name.rfind("kestrel_01", 0), 0u);
    auto* sounds = ship->GetComponentInChildren<PlayerSoundController>();
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(sounds->EngineSound, nullptr);
    // The rig starts the engine at rest: level 100.
    EXPECT_EQ(sounds->EngineSound->GetParameter(0), 100.0f);
    EXPECT_EQ(sounds->EngineSound->eventName, "engine");
    // Music is read only after StartRace, since its parameter is expected to be 1 once the race
    // runs. The engine sound is read before it, while the ship is still at rest.
    car->StartRace();
    EXPECT_EQ(sounds->Music->GetParameter(0), 1.0f);
}

TEST_F(ShipTemplatesTest, LeavingAndLandingMoveOnlyTheShipsBodyBetweenLayers) {
    auto piece = StraightPiece({0, 0, 0}, 10, 10.0f, 6.0f, 6.0f);
    auto landing = StraightPiece({0, -5, 100}, 10, 10.0f, 6.0f, 6.0f);
    engine::GameObject* ship = engine::Instantiate(*engine::Resources::Load(ShipTemplates::kShipTemplate));
    auto* car = ship->GetComponent<CarController>();
    CarController::Settings settings;
    settings.startPosition = {0.0f, 1.0f, 5.0f};
    settings.regenerateCar = false;
    settings.racerDefinition = game::RacerDefinition();
    settings.playerCarID = "ship_01";
    settings.gridSlot = 0;
    car->Init(*piece, settings);
    // Both objects are looked up once, before any event, so the two rows check the same contact
    // and wake objects throughout.
    engine::GameObject* contact = &ship->GetComponentInChildren<TriggerCollisionHandler>()->gameObject();
    engine::GameObject* wake = &ship->GetComponentInChildren<SlipstreamController>()->gameObject();
    struct Row {
        const char* name;
        std::function<void()> event;
        int shipLayer;
    };
    // The order of the rows matters. A spawned ship is already on kRaceCarTrack, so the landing
    // row proves something only because the leaving row has first moved the ship to kRaceCarFree.
    for (const Row& row : {Row{"leaving", [&] { car->OnLeaveTrack(*landing); }, ShipLayers::kRaceCarFree},
                           Row{"landing", [&] { car->OnTrackCollision(*landing); }, ShipLayers::kRaceCarTrack}}) {
        SCOPED_TRACE(row.name);
        row.event();
        EXPECT_EQ(ship->layer(), row.shipLayer);
        EXPECT_EQ(ship->GetComponent<engine::BoxCollider>()->gameObject().layer(), row.shipLayer);
        // The wake stays a wake: on the ship's layer, cannon shots and pickups would take it for the ship.
        EXPECT_EQ(wake->layer(), ShipLayers::kSlipstream);
        EXPECT_EQ(contact->layer(), ShipLayers::kShipContact);
    }
}

// Makes traffic from the ship template, as the race controller does, and remembers it.
struct TestSpawner : ITrafficSpawner {
    curves::CurveDefinition* piece = nullptr;
    std::vector<CarController*> spawned;
    std::vector<engine::Vector3> positions;
    CarController* SpawnTrafficCar(curves::CurveDefinition& on, const curves::CurvePoint& point,
                                   const engine::Vector3& position) override {
        EXPECT_EQ(&on, piece) << "traffic follows the player's piece";
        // The position is recorded as it was passed in, before the lift below, so the test can
        // compare it with the centre line at height 0.
        positions.push_back(position);
        engine::GameObject* ship = engine::Instantiate(*engine::Resources::Load(ShipTemplates::kShipTemplate));
        auto* car = ship->GetComponent<CarController>();
        game::RacerDefinition racer;
        racer.CarID = "ship_01";
        CarController::Settings settings;
        // The ship starts one up vector above the requested point: on this flat piece a request at
        // height 0 becomes a start at height 1, the height at which the test's own ships start.
        settings.startPosition = position + point.up;
        settings.regenerateCar = false;
        settings.racerDefinition = racer;
        car->Init(on, settings);
        spawned.push_back(car);
        return car;
    }
};

TEST_F(ShipTemplatesTest, TutorialMarkerBringsFiveShipsOfTrafficForThePlayerOnly) {
    auto piece = StraightPiece({0, 0, 0}, 60, 10.0f, 15.0f, 15.0f);
    TestSpawner spawner;
    spawner.piece = piece.get();
    ITrafficSpawner::SetCurrent(&spawner);
    engine::GameObject* marker = engine::GameObject::Create("marker");
    marker->tag = TriggerCollisionHandler::kTutorialTriggerTag;
    // The volume is 2 long and centred at z = 100, so it reaches from 99 to 101. A ship starting
    // at 90 with speed 20 would be near 110 after one second, well beyond it.
    marker->transform().SetPosition({0.0f, 1.0f, 100.0f});
    auto* volume = marker->AddComponent<engine::BoxCollider>();
    volume->SetSize({30.0f, 4.0f, 2.0f});
    volume->SetIsTrigger(true);

    // The ship without a player goes first because the spawner's list is never emptied. In the
    // other order, the five ships brought by the player would still be in it when it is expected
    // to be empty.
    for (bool player : {false, true}) {
        SCOPED_TRACE(player);
        engine::GameObject* ship = engine::Instantiate(*engine::Resources::Load(ShipTemplates::kShipTemplate));
        auto* car = ship->GetComponent<CarController>();
        CarController::Settings settings;
        settings.startPosition = {0.0f, 1.0f, 90.0f};
        settings.playerNumber = player ? 0 : -1;
        settings.regenerateCar = false;
        settings.racerDefinition = game::RacerDefinition();
        settings.playerCarID = "ship_01";
        settings.gridSlot = 0;
        car->Init(*piece, settings);
        car->StartRace();
        ship->GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f, 20.0f});
        SimulateSeconds(1.0f);
        // Passing the far face at 101 shows that the ship really crossed the volume. Without this
        // check, a ship that stopped short would also leave the list empty and the first pass
        // would succeed for the wrong reason.
        ASSERT_GT(ship->transform().Position().z, 101.0f);
        if (!player) {
            EXPECT_TRUE(spawner.spawned.empty());
            // The first ship is removed at once, so it is not on the piece when the player's ship
            // is simulated over the same stretch.
            engine::DestroyImmediate(ship);
            continue;
        }
        ASSERT_EQ(spawner.spawned.size(), 5u);
        for (std::size_t i = 0; i < spawner.spawned.size(); ++i) {
            // TestSpawner calls Init but not StartRace, so a started race here has to come from
            // the code that asked for the ships.
            EXPECT_TRUE(spawner.spawned[i]->IsRaceStarted());
            EXPECT_FALSE(spawner.spawned[i]->IsPlayer());
            // All at one point ten to the left (−x) of the player's projected point on the centre line.
            EXPECT_NEAR(spawner.positions[i].x, -10.0f, 1e-3f);
            EXPECT_NEAR(spawner.positions[i].y, 0.0f, 1e-3f);
            EXPECT_EQ(spawner.positions[i], spawner.positions[0]);
        }
    }
    ITrafficSpawner::SetCurrent(nullptr);
}

TEST_F(ShipTemplatesTest, TenHullsAreDifferentAndWellFormed) {
    // Told apart by their part count and their outline (width, height, length to the centimetre).
    std::set<std::tuple<int, int, int, int>> outlines;
    for (int hull = 0; hull < ShipModels::kHullCount; ++hull) {
        SCOPED_TRACE(hull);
        engine::GameObject* model = ShipModels::BuildModel(hull, 1 + hull % 3, "hull");
        // The hull on the model itself, so a preview that drops the children keeps it; the glow below.
        auto* filter = model->GetComponent<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        EXPECT_NE(model->GetComponent<engine::MeshRenderer>(), nullptr);
        ASSERT_EQ(model->transform().ChildCount(), 1);
        EXPECT_NE(model->transform().Find("EngineGlow"), nullptr);
        EXPECT_TRUE(filter->mesh->IsValid());
        EXPECT_GT(filter->mesh->vertexCount(), 24);
        const engine::Vector3 size = filter->mesh->boundsMax() - filter->mesh->boundsMin();
        // The cast cuts off fractions of a centimetre: a width of 1.239 is stored as 123. Hulls
        // that agree in all four numbers fall into one set entry, so the final size equals
        // kHullCount only if no two hulls match.
        outlines.insert({filter->mesh->vertexCount(), static_cast<int>(100.0f * size.x),
                         static_cast<int>(100.0f * size.y), static_cast<int>(100.0f * size.z)});
        engine::DestroyImmediate(model);
    }
    EXPECT_EQ(outlines.size(), static_cast<std::size_t>(ShipModels::kHullCount));
}

} // namespace
} // namespace ship::testing
