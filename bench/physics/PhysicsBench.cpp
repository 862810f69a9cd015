// The race's physics load: 100 ships hovering over 20 track pieces that hold 8,000 landing boxes.
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine {
namespace {

// Times physics steps and body building for a winding track of trigger boxes, with or without
// ships flying through them. BuildTrack lays out the boxes and SpawnShips sets ships along the
// same TrackPoint curve, so both agree on where the track is. The step benchmarks go through
// StepBench and vary two things: whether the ships' layer pairs with the boxes' layer, and whether
// the boxes hang under kinematic bodies or stand alone. The build benchmarks time the first Step
// after a track is made, since that step builds the bodies. A Scene is made before any object in
// each run.
constexpr int kTrackLayer = 8;
// Ships here still pair with kBoxLayer; StepBench switches off only the pair of kTrackLayer and
// kBoxLayer.
constexpr int kFreeLayer = 9;
constexpr int kBoxLayer = 10;
constexpr float kBoxSpacing = 5.0f;

// A winding, climbing centre line, sampled in track order like the track builder's points.
Vector3 TrackPoint(float s) {
    // The parameter is the z coordinate, not the arc length, so equal steps of s lie slightly
    // further apart where the curve swings sideways.
    return {200.0f * std::sin(s / 300.0f), 20.0f * std::sin(s / 500.0f), s};
}

// Takes the direction from a central difference one unit wide. Its z part is about 1 for every s,
// so the vector being normalised never has zero length.
Quaternion TrackRotation(float s) {
    Vector3 tangent = (TrackPoint(s + 0.5f) - TrackPoint(s - 0.5f)).Normalized();
    return Quaternion::LookRotation(tangent, Vector3::Up());
}

// Counts the landing-box contacts the ships report, to show that the free layer really pairs.
struct StayCounter : Component {
    // One total shared by all ships, and it outlives each benchmark, so StepBench has to zero it
    // before counting.
    static long& Total() {
        static long total = 0;
        return total;
    }
    void OnTriggerStay(Collider& /*other*/) override { ++Total(); }
};

enum class Holder { KinematicPieces, StaticBoxes };

// `pieces` bodies (or none) holding `boxes` trigger boxes in track order.
void BuildTrack(int pieces, int boxes, Holder holder) {
    // Whole boxes only: 8,000 over 20 pieces gives 400 each, while 2,048 gives 102 each and so
    // 2,040 in total. `pieces` must not be zero.
    int perPiece = boxes / pieces;
    for (int p = 0; p < pieces; ++p) {
        GameObject* piece = GameObject::Create("piece");
        GameObject* holderObject = GameObject::Create("collision holder", &piece->transform());
        holderObject->SetLayer(kBoxLayer);
        for (int i = 0; i < perPiece; ++i) {
            // Numbering runs on across pieces: with 400 per piece, piece 3 starts at box 1,200,
            // which is s = 6,000.
            float s = kBoxSpacing * static_cast<float>(p * perPiece + i);
            GameObject* box = GameObject::Create("boxCollider", &holderObject->transform());
            box->SetLayer(kBoxLayer);
            box->transform().SetPositionAndRotation(TrackPoint(s), TrackRotation(s));
            auto* collider = box->AddComponent<BoxCollider>();
            collider->SetSize({12.0f, 5.0f, kBoxSpacing});
            collider->SetIsTrigger(true);
        }
        // The body sits on the piece, two levels above its boxes, so one body carries them all.
        // With StaticBoxes no body is added.
        if (holder == Holder::KinematicPieces) {
            auto* body = piece->AddComponent<Rigidbody>();
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
            body->SetCollisionDetection(Rigidbody::CollisionDetectionMode::Continuous);
        }
    }
}

std::vector<Rigidbody*> SpawnShips(int ships, int layer, float trackLength) {
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < ships; ++i) {
        // Spreads the ships over half the track, starting 5% in. For 100 ships on 40,000 units
        // they start at 2,000 and follow every 200, the last at 21,800.
        float s = trackLength * 0.05f + trackLength * 0.5f * static_cast<float>(i) / static_cast<float>(ships);
        GameObject* ship = GameObject::Create("ship");
        ship->SetLayer(layer);
        Quaternion rotation = TrackRotation(s);
        // Five lanes, from -4 to 4 units sideways, and 1 unit up: inside a box 12 wide and 5 high,
        // so the ships overlap the triggers from the start.
        ship->transform().SetPositionAndRotation(TrackPoint(s) + Vector3{0.0f, 1.0f, 0.0f} +
                                                     rotation * Vector3{static_cast<float>(i % 5 - 2) * 2.0f, 0, 0},
                                                 rotation);
        ship->AddComponent<BoxCollider>()->SetSize({1.2f, 0.5f, 2.5f});
        auto* body = ship->AddComponent<Rigidbody>();
        body->SetMass(1000.0f);
        // Without gravity the ships keep their height, as nothing here holds them up.
        body->SetUseGravity(false);
        body->SetVelocity(rotation * Vector3{0.0f, 0.0f, 20.0f});
        ship->AddComponent<StayCounter>();
        bodies.push_back(body);
    }
    return bodies;
}

// Member order matters: the physics is destroyed before the world.
struct Scene {
    World world;
    PhysicsWorld physics;
};

void StepBench(benchmark::State& state, int shipLayer, Holder holder) {
    Layers::Define(kTrackLayer, "RaceCarTrack");
    Layers::Define(kFreeLayer, "RaceCarFree");
    Layers::Define(kBoxLayer, "TrackCarCollision");
    // The matrix is shared by all benchmarks in the process, so each run starts from a clean one
    // before ignoring its single pair.
    Physics::ResetLayerCollisionMatrix();
    Physics::IgnoreLayerCollision(kTrackLayer, kBoxLayer);
    auto scene = std::make_unique<Scene>();
    const int boxes = 8000;
    BuildTrack(20, boxes, holder);
    std::vector<Rigidbody*> ships = SpawnShips(100, shipLayer, kBoxSpacing * boxes);
    // Builds the bodies outside the timed loop; the contacts of this step are then dropped from
    // the total.
    scene->physics.Step();
    StayCounter::Total() = 0;
    int step = 0;
    for (auto _ : state) {
        // Back and forth along the piece they hover over (20 units each way), so they stay over the track.
        if (++step % 50 == 0) {
            // Runs at steps 50, 100, 150 and so on; two reversals make one round trip.
            for (Rigidbody* ship : ships) {
                ship->SetVelocity(-ship->Velocity());
            }
        }
        scene->physics.Step();
    }
    state.counters["bodies"] = scene->physics.BodyCount();
    // The maximum with 1 avoids dividing by zero if no iteration ran.
    state.counters["contacts/step"] = static_cast<double>(StayCounter::Total()) /
                                      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_StepShipsOnTrackLayer(benchmark::State& state) {
    StepBench(state, kTrackLayer, Holder::KinematicPieces);
}
void BM_StepShipsInFreeLayer(benchmark::State& state) {
    StepBench(state, kFreeLayer, Holder::KinematicPieces);
}
// The trap, for comparison: every box its own static collider, inserted in track order.
void BM_StepShipsInFreeLayerOverStaticBoxes(benchmark::State& state) {
    StepBench(state, kFreeLayer, Holder::StaticBoxes);
}
void BM_StepShipsOnTrackLayerOverStaticBoxes(benchmark::State& state) {
    StepBench(state, kTrackLayer, Holder::StaticBoxes);
}

// Making the 20 pieces with their boxes and building their bodies on the first step.
void BM_BuildTrackBodies(benchmark::State& state) {
    int boxes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        // Creating the objects is timed here together with the first step, unlike in
        // TimeFirstStep.
        BuildTrack(20, boxes, Holder::KinematicPieces);
        scene->physics.Step();
        state.PauseTiming();
        // Destroys the scene while the clock is stopped; left to the end of the loop body, the
        // teardown would be timed.
        scene.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(boxes);
}

// Only the physics side: the objects and colliders exist, the first step builds the bodies.
void TimeFirstStep(benchmark::State& state, Holder holder) {
    int boxes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        BuildTrack(20, boxes, holder);
        state.ResumeTiming();
        scene->physics.Step();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    // Gives the box count as N to the fit that Complexity() asks for at registration.
    state.SetComplexityN(boxes);
}

void BM_BuildTrackBodiesPhysicsOnly(benchmark::State& state) {
    TimeFirstStep(state, Holder::KinematicPieces);
}

// The trap: the same boxes as separate static colliders, inserted in track order.
void BM_BuildStaticBoxesInTrackOrder(benchmark::State& state) {
    TimeFirstStep(state, Holder::StaticBoxes);
}

BENCHMARK(BM_StepShipsOnTrackLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepShipsInFreeLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepShipsOnTrackLayerOverStaticBoxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepShipsInFreeLayerOverStaticBoxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTrackBodies)->RangeMultiplier(2)->Range(2000, 32000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_BuildTrackBodiesPhysicsOnly)
    ->RangeMultiplier(2)
    ->Range(2000, 32000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
// Fixed at two iterations for each of two sizes, so the library does not choose a count itself,
// and no complexity fit is requested.
BENCHMARK(BM_BuildStaticBoxesInTrackOrder)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace engine
