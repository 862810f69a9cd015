// Scenery commands a designer waits on: the TrianglesOnly disc (6,000 free points and a hole) and
// the arena tube (140 outline points and 1,981 interior points), each a full command: points,
// triangulation, mesh and normals.
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <mesh/scenery/ProceduralArena.h>
#include <mesh/scenery/SceneryComponents.h>
#include <mesh/scenery/SceneryTestComponents.h>

#include <benchmark/benchmark.h>

namespace {

void TrianglesOnlyDisc(benchmark::State& state) {
    engine::World world;
    mesh::RegisterSceneryComponents();
    auto* disc = engine::GameObject::Create("Disc")->AddComponent<mesh::TrianglesOnly>();
    engine::Random::Seed(1);
    for (auto _ : state) {
        mesh::SceneryBuild build = disc->GenerateMesh();
        benchmark::DoNotOptimize(build.mesh);
    }
}
BENCHMARK(TrianglesOnlyDisc)->Unit(benchmark::kMillisecond);

void ProceduralArenaTube(benchmark::State& state) {
    engine::World world;
    mesh::RegisterSceneryComponents();
    auto* arena = engine::GameObject::Create("Arena")->AddComponent<mesh::ProceduralArena>();
    arena->radius = 60.0f;
    arena->animationCurve =
        engine::AnimationCurve({{0.0f, 1.2f, 0.0f, 0.0f}, {0.5f, 0.8f, 0.0f, 0.0f}, {1.0f, 1.2f, 0.0f, 0.0f}});
    for (auto _ : state) {
        mesh::SceneryBuild build = arena->GenerateMesh();
        benchmark::DoNotOptimize(build.mesh);
    }
}
BENCHMARK(ProceduralArenaTube)->Unit(benchmark::kMillisecond);

} // namespace
