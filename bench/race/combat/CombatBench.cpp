#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>
#include <engine/resources/Resources.h>
#include <engine/time/Time.h>
#include <race/CombatComponents.h>
#include <race/ICombatRace.h>
#include <race/ProjectileController.h>
#include <race/WeaponsController.h>
#include <ship/CarController.h>

#include <benchmark/benchmark.h>
#include <support/ShipParts.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using engine::Vector3;

constexpr int kSalvo = 5;
constexpr int kShips = 30;
constexpr float kRingRadius = 400.0f;
constexpr int kRingPoints = 250;
// Three seconds of flight, about 360 units.
constexpr int kStepsPerFlight = 150;

// A race of ships standing around the ring, in the order they were made.
class BenchRace : public engine::Component, public race::ICombatRace {
public:
    std::vector<ship::CarController*> ships;
    bool IsInPlay() const override { return true; }
    int CombatShipCount() const override { return static_cast<int>(ships.size()); }
    ship::CarController* CombatShipAt(int index) const override { return ships[static_cast<std::size_t>(index)]; }
    void ShowWeaponTutorial() override {}
};

Vector3 OnRing(float angle, float height = 0.0f) {
    return {kRingRadius * std::sin(angle), height, kRingRadius * std::cos(angle) - kRingRadius};
}

// A flat closed circuit turning right, 20 wide, one piece that continues into itself: a shot can fly
// round it for ever, always steering along the bend and always checking the ships for a target.
std::shared_ptr<curves::CurveDefinition> Ring() {
    std::vector<curves::CurvePoint> points;
    const float step = 2.0f * engine::Mathf::PI / static_cast<float>(kRingPoints);
    for (int i = 0; i < kRingPoints; ++i) {
        const float angle = step * static_cast<float>(i);
        const Vector3 tangent{std::cos(angle), 0.0f, -std::sin(angle)};
        points.emplace_back(static_cast<float>(i) / kRingPoints, OnRing(angle), tangent, Vector3::Up(), 10.0f, 10.0f,
                            kRingRadius * angle, true, true, 0.0f);
    }
    auto ring = std::make_shared<curves::CurveDefinition>();
    ring->curvePoints = curves::ShareCurvePointBatch(std::move(points));
    curves::FormulaicCurveUtils::GenerateSideTangents(ring->curvePoints);
    ring->childCurveDefinitions = {ring.get()};
    return ring;
}

// One physics step of a five-shot salvo in flight with thirty ships in the race, none within reach:
// the projectiles' own work per step (track search, homing checks, ride height, alignment, steering).
void BM_SalvoPhysicsStep(benchmark::State& state) {
    engine::World world;
    engine::PhysicsWorld physics;
    engine::Time::Reset();
    race::RegisterCombatComponents();
    auto ring = Ring();

    auto* standIn = engine::GameObject::Create("Race")->AddComponent<BenchRace>();
    race::ICombatRace::SetStandIn(standIn);
    for (int i = 0; i < kShips; ++i) {
        // Spread round the far side of the ring, beyond any shot's reach.
        engine::GameObject* object = engine::GameObject::Create("ship");
        object->transform().SetPosition(OnRing(engine::Mathf::PI + 0.05f * static_cast<float>(i), 40.0f));
        object->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        standIn->ships.push_back(support::AddRaceState(*object));
    }

    const engine::GameObject* shotTemplate = engine::Resources::Load(race::WeaponsController::kProjectilePath);
    std::vector<race::ProjectileController*> salvo;
    for (int i = 0; i < kSalvo; ++i) {
        salvo.push_back(engine::Instantiate(*shotTemplate)->GetComponent<race::ProjectileController>());
    }
    world.RunStarts();

    for (auto _ : state) {
        // Each flight starts again from the grid line: without any sideways correction a shot drifts
        // across a long bend and would leave the track after a lap or so.
        for (int i = 0; i < kSalvo; ++i) {
            const float angle = 0.05f * static_cast<float>(i);
            const Vector3 tangent{std::cos(angle), 0.0f, -std::sin(angle)};
            salvo[static_cast<std::size_t>(i)]->transform().SetPositionAndRotation(
                OnRing(angle, 1.0f), engine::Quaternion::LookRotation(tangent));
            salvo[static_cast<std::size_t>(i)]->Init(ring.get(), 0, OnRing(angle, 1.0f), 120.0f, 0);
        }
        for (int step = 0; step < kStepsPerFlight; ++step) {
            world.RunFixedUpdate();
        }
    }
    for (const race::ProjectileController* projectile : salvo) {
        if (projectile->IsRemoved() || !projectile->IsFollowingTrack()) {
            state.SkipWithError("a shot left the ring");
            break;
        }
    }
    race::ICombatRace::SetStandIn(nullptr);
    state.SetItemsProcessed(state.iterations() * kSalvo * kStepsPerFlight);
    state.counters["per_projectile_step"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kSalvo * kStepsPerFlight),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SalvoPhysicsStep);

} // namespace
