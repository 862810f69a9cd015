// Building the shipped tracks at race start, and setting up the landing boxes in the physics world.
#include <curves/CurvePoint.h>
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>
#include <engine/resources/Resources.h>
#include <mesh/CollisionMesh.h>
#include <ship/ShipComponents.h>
#include <track/BuildStages.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackComponents.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void SetUpGame() {
    engine::Log::SetConsoleLevel(engine::Log::Level::Error);
    engine::Layers::Define(ship::ShipLayers::kTrackCarCollision, mesh::CollisionMesh::kLayerName);
    track::RegisterTrackComponents();
}

// One race start on one track: copy the loaded resource into the scene, build every track object,
// wire the jumps and landings, and run the first physics step, which gathers each piece's landing
// boxes into its kinematic body; then take the scene down again (not timed).
void BM_BuildTrack(benchmark::State& state, const std::string& id) {
    SetUpGame();
    engine::World world;
    engine::GameObject* resource = engine::Resources::Load("Tracks/" + id);
    if (resource == nullptr) {
        state.SkipWithError("track does not load");
        return;
    }
    engine::PhysicsWorld physics;
    track::BuildStages::Reset();
    double firstStep = 0.0;
    for (auto _ : state) {
        engine::GameObject* scene = engine::Instantiate(*resource);
        track::RaceTrackBuild::Build(scene->GetComponentsInChildren<track::MasterTrackBuilder>());
        auto stepStart = std::chrono::steady_clock::now();
        physics.Step();
        firstStep += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count();
        state.PauseTiming();
        engine::DestroyImmediate(scene);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["firstPhysicsStep"] = firstStep / runs;
    for (std::size_t stage = 0; stage < track::BuildStages::kNames.size(); ++stage) {
        state.counters[track::BuildStages::kNames[stage]] =
            track::BuildStages::Milliseconds(static_cast<track::BuildStages::Stage>(stage)) / runs;
    }
}

// The landing boxes of one long piece: made by its collision mesh, then gathered into the piece's
// kinematic body at the first physics step.
void BM_LandingBoxSetUp(benchmark::State& state) {
    SetUpGame();
    const int boxes = static_cast<int>(state.range(0));
    std::vector<curves::CurvePoint> raw;
    for (int i = 0; i <= boxes; ++i) {
        float z = 10.0f * static_cast<float>(i);
        raw.emplace_back(static_cast<float>(i) / static_cast<float>(boxes), engine::Vector3{0.0f, 0.0f, z},
                         engine::Vector3::Forward(), engine::Vector3::Up(), 10.0f, 10.0f, z, true, true, 0.0f);
    }
    curves::CurvePointList points = curves::ShareCurvePointBatch(std::move(raw));
    for (auto _ : state) {
        state.PauseTiming();
        engine::World world;
        engine::PhysicsWorld physics;
        engine::GameObject* piece = engine::GameObject::Create("piece");
        auto* body = piece->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        engine::GameObject* segment = engine::GameObject::Create("segment", &piece->transform());
        auto* collision =
            engine::GameObject::Create("collisionMesh", &segment->transform())->AddComponent<mesh::CollisionMesh>();
        state.ResumeTiming();
        collision->Init(points);
        physics.Step();
        state.PauseTiming();
        world.DestroySceneObjects();
        state.ResumeTiming();
    }
    state.SetComplexityN(boxes);
}

const int kRegistered = [] {
    const std::filesystem::path folder = engine::Resources::AssetsRoot() / "Tracks";
    std::vector<std::string> ids;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".json") {
                ids.push_back(entry.path().stem().string());
            }
        }
    }
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        benchmark::RegisterBenchmark(("BM_BuildTrack/" + id).c_str(), BM_BuildTrack, id)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_LandingBoxSetUp", BM_LandingBoxSetUp)
        ->RangeMultiplier(2)
        ->Range(1000, 16000)
        ->Unit(benchmark::kMillisecond)
        ->Complexity(benchmark::oN);
    return 0;
}();

} // namespace
