// "Create Mesh" on the longest shipped segment, the harbour's quay (1340 units of rolling hills): four
// triangulated faces, the power lines with their ray casts against the built track, faceting and the
// wireframe data, on the track built as the tool builds it.
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/resources/ObjectTreePaths.h>
#include <engine/resources/Resources.h>
#include <mesh/MeshGenerator.h>
#include <mesh/MeshGeneratorMultiMaterials.h>
#include <mesh/MeshGeneratorTrianglesOnly.h>
#include <mesh/scenery/PolygonDebugDisplay.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackComponents.h>

#include <benchmark/benchmark.h>

namespace {

void BM_CreateMesh(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Error);
    engine::Layers::Define(10, "TrackCarCollision");
    track::RegisterTrackComponents();
    engine::World world;
    engine::PhysicsWorld physics;
    engine::GameObject* resource = engine::Resources::Load("Tracks/harbour_loop");
    if (resource == nullptr) {
        state.SkipWithError("track does not load");
        return;
    }
    engine::GameObject* scene = engine::Instantiate(*resource);
    track::RaceTrackBuild::Build(scene->GetComponentsInChildren<track::MasterTrackBuilder>());
    engine::GameObject* quay = engine::ObjectTreePaths::Find(*scene, *scene, "Track/Quay/quay");
    auto* generator = quay != nullptr ? quay->GetComponent<mesh::MeshGeneratorTrianglesOnly>() : nullptr;
    if (generator == nullptr) {
        state.SkipWithError("the quay has no MeshGeneratorTrianglesOnly");
        return;
    }
    for (auto _ : state) {
        engine::Random::Seed(1);
        generator->CreateMesh();
    }
    const auto& stats = generator->Stats();
    state.counters["triangles"] =
        stats.top.triangles + stats.underside.triangles + stats.leftWall.triangles + stats.rightWall.triangles;
    state.counters["powerLines"] = stats.powerLines;
    state.counters["length"] = generator->CurveLength();
}
BENCHMARK(BM_CreateMesh)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The other two bodies of the same quay, their generators added to the built track's segment as a
// designer adds them: the refined body (four faces refined under an area of 100, the walls sharing the
// surface's edge splits) and the multi-material body.
template <typename Generator>
void CreateOtherBody(benchmark::State& state, bool withDisplay) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Error);
    track::RegisterTrackComponents();
    engine::World world;
    engine::PhysicsWorld physics;
    engine::GameObject* resource = engine::Resources::Load("Tracks/harbour_loop");
    if (resource == nullptr) {
        state.SkipWithError("track does not load");
        return;
    }
    engine::GameObject* scene = engine::Instantiate(*resource);
    track::RaceTrackBuild::Build(scene->GetComponentsInChildren<track::MasterTrackBuilder>());
    engine::GameObject* quay = engine::ObjectTreePaths::Find(*scene, *scene, "Track/Quay/quay");
    if (quay == nullptr) {
        state.SkipWithError("the harbour has no quay");
        return;
    }
    if (withDisplay) {
        quay->AddComponent<mesh::PolygonDebugDisplay>();
    }
    auto* generator = quay->AddComponent<Generator>();
    for (auto _ : state) {
        if (!generator->CreateMesh()) {
            state.SkipWithError("Create Mesh failed");
            return;
        }
    }
    state.counters["triangles"] = static_cast<double>(generator->GeneratedMesh()->triangles().size() / 3);
    state.counters["length"] = generator->CurveLength();
}

void BM_CreateRefinedMesh(benchmark::State& state) {
    CreateOtherBody<mesh::MeshGenerator>(state, false);
}
BENCHMARK(BM_CreateRefinedMesh)->Unit(benchmark::kMillisecond);

void BM_CreateMultiMaterialMesh(benchmark::State& state) {
    CreateOtherBody<mesh::MeshGeneratorMultiMaterials>(state, true);
}
BENCHMARK(BM_CreateMultiMaterialMesh)->Unit(benchmark::kMillisecond);

} // namespace
