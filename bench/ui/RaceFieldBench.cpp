// What a big field costs per ship and physics step, against Bullet alone moving the same number of
// bodies of a ship's size, measured in one run so that the machine's load falls on both alike.
//
// BM_RaceFieldStep/N times two things. The race: the headless race scene on aurora_eights (the one
// shipped track whose start piece holds 300 ships) with N AI ships, raced 10 s so that the field has
// spread, then timed frame by frame: everything a race frame does (the ships' physics steps with their
// drivers and curve followers, the Bullet step, the race controller, the HUD, particles). The bare
// reference: N Bullet bodies of the ship's box, mass and continuous collision detection and nothing
// else, in the grid's rows, held at ride height by a spring and pushed along by a throttle force, so that
// they close up and touch as a field does. The two are timed in alternating rounds and the fastest round
// of each kept. race_us_per_ship_step and bare_us_per_ship_step: microseconds per ship and physics step;
// ratio: race over bare Bullet.
#include <engine/audio/AudioSystem.h>
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <race/RaceController.h>
#include <ship/ShipBody.h>
#include <ui/hud/GlassPanels.h>
#include <ui/hud/RaceScene.h>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 6;
constexpr int kFramesPerRound = 120;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The race scene, raced until the field has spread out.
struct RaceField {
    explicit RaceField(int ships) {
        engine::Time::Reset();
        engine::Prefs::Install(nullptr);
        engine::Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
        engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
        game::RegisterGame(game::GameOptions{});
        ui::RaceScene::Register();
        game::GameManager::ResetSingletonState();
        engine::Random::Seed(3);
        ui::RaceScene::Settings settings;
        settings.trackName = "aurora_eights";
        settings.cars = ships;
        settings.laps = 3;
        settings.raceAsAI = true;
        race::RaceController& controller = ui::RaceScene::Build(settings);
        controller.MovementTutorial = nullptr;
        controller.WeaponTutorial = nullptr;
        for (int frame = 0; frame < 60 * 15 && !controller.IsInPlay(); ++frame) {
            loop.RunFrame(engine::Time::kHeadlessFrameTime);
        }
        for (int frame = 0; frame < 60 * 10; ++frame) {
            loop.RunFrame(engine::Time::kHeadlessFrameTime);
        }
        shipCount = static_cast<int>(controller.AllCars.size());
    }
    ~RaceField() { engine::AudioSystem::Shutdown(); }

    // Seconds per physics step of `frames` race frames.
    double TimeSteps(int frames) {
        const float fixedBefore = engine::Time::FixedTime();
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < frames; ++frame) {
            loop.RunFrame(engine::Time::kHeadlessFrameTime);
        }
        const double wall = Seconds(start);
        const double steps = (engine::Time::FixedTime() - fixedBefore) / engine::Time::kFixedDeltaTime;
        return wall / std::max(steps, 1.0);
    }

    ui::GlassPanels::NoPainting noPainting;
    engine::World world;
    engine::FrameLoop loop{world};
    engine::PhysicsWorld physics{loop};
    int shipCount = 0;
};

// Bare Bullet bodies the size of a ship, hovering over a flat road in the grid's rows.
class BareHoverField {
public:
    explicit BareHoverField(int ships) : _world(&_dispatcher, &_broadphase, &_solver, &_configuration) {
        _world.setGravity(btVector3(0, 0, 0));
        const engine::Vector3 size = ship::ShipBody::kColliderSize;
        _box = std::make_unique<btBoxShape>(btVector3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f));
        _shape = std::make_unique<btCompoundShape>();
        _shape->addChildShape(btTransform::getIdentity(), _box.get());
        btVector3 inertia;
        _box->calculateLocalInertia(ship::ShipBody::kMass, inertia);
        for (int i = 0; i < ships; ++i) {
            // Five across, 7 apart, rows 20 apart, as the start grid.
            const int row = i / 5;
            const float x = 7.0f * static_cast<float>(i % 5 - 2) + (row % 2 == 0 ? 3.5f : 0.0f);
            btTransform start(btQuaternion::getIdentity(), btVector3(x, 1.0f, 20.0f * static_cast<float>(row)));
            btRigidBody::btRigidBodyConstructionInfo info(ship::ShipBody::kMass, nullptr, _shape.get(), inertia);
            info.m_startWorldTransform = start;
            auto body = std::make_unique<btRigidBody>(info);
            body->setActivationState(DISABLE_DEACTIVATION);
            body->setCcdMotionThreshold(size.y * 0.5f);
            body->setCcdSweptSphereRadius(size.y * 0.4f);
            body->setDamping(0, 0);
            _world.addRigidBody(body.get());
            // Throttles a little apart, so that the rows close up on each other.
            _throttle.push_back(60000.0f * (0.9f + 0.2f * static_cast<float>(i % 7) / 6.0f));
            _bodies.push_back(std::move(body));
        }
        for (int step = 0; step < 500; ++step) {
            Step();
        }
    }
    ~BareHoverField() {
        for (auto& body : _bodies) {
            _world.removeRigidBody(body.get());
        }
    }

    void Step() {
        for (std::size_t i = 0; i < _bodies.size(); ++i) {
            btRigidBody& body = *_bodies[i];
            const btVector3 position = body.getCenterOfMassPosition();
            const btVector3 velocity = body.getLinearVelocity();
            // The hover spring at ride height 1 with damping, the throttle along +z, the ship's drag.
            const float spring = (1.0f - position.y()) * 800000.0f - velocity.y() * 0.4f * 1000.0f;
            body.applyCentralForce(btVector3(-position.x() * 1000.0f, spring, _throttle[i]));
            body.setLinearVelocity(velocity / (1.0f + ship::ShipBody::kDrag * engine::Time::kFixedDeltaTime));
        }
        _world.stepSimulation(engine::Time::kFixedDeltaTime, 0, engine::Time::kFixedDeltaTime);
    }

    // Seconds per step of `steps` steps.
    double TimeSteps(int steps) {
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < steps; ++step) {
            Step();
        }
        return Seconds(start) / steps;
    }

private:
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher{&_configuration};
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    std::unique_ptr<btBoxShape> _box;
    std::unique_ptr<btCompoundShape> _shape;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    std::vector<float> _throttle;
};

void BM_RaceFieldStep(benchmark::State& state) {
    const auto ships = static_cast<int>(state.range(0));
    double race = 1e9;
    double bare = 1e9;
    int raced = 0;
    for (auto _ : state) {
        RaceField field(ships);
        BareHoverField bareField(field.shipCount);
        raced = field.shipCount;
        const int stepsPerRound = kFramesPerRound * 5 / 6;
        for (int round = 0; round < kRounds; ++round) {
            race = std::min(race, field.TimeSteps(kFramesPerRound));
            bare = std::min(bare, bareField.TimeSteps(stepsPerRound));
        }
    }
    const double perShip = 1e6 / std::max(raced, 1);
    state.counters["ships"] = raced;
    state.counters["race_us_per_ship_step"] = race * perShip;
    state.counters["bare_us_per_ship_step"] = bare * perShip;
    state.counters["ratio"] = race / bare;
}
BENCHMARK(BM_RaceFieldStep)->Arg(30)->Arg(100)->Arg(300)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
