/*
 * Times two engine basics: a frame that updates many live objects, and a component lookup by type
 * on an object that carries eight. Both build their objects inside a fresh World before the timed
 * loop.
 */
#include <engine/core/World.h>
#include <engine/time/FrameLoop.h>

#include <benchmark/benchmark.h>

namespace {

struct Spinner final : engine::Component {
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
};

// Each N makes a distinct component type.
template <int N>
struct Filler final : engine::Component {};

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    engine::World world;
    engine::FrameLoop loop(world);
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject::Create("spinner")->AddComponent<Spinner>();
    }
    // One frame runs untimed, so work that only a first frame does stays out of the result.
    loop.RunHeadlessFrames(1);
    for (auto _ : state) {
        loop.RunFrame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_GetComponentAmongEight(benchmark::State& state) {
    engine::World world;
    engine::GameObject* object = engine::GameObject::Create("crowded");
    object->AddComponent<Filler<0>>();
    object->AddComponent<Filler<1>>();
    object->AddComponent<Filler<2>>();
    object->AddComponent<Filler<3>>();
    object->AddComponent<Filler<4>>();
    object->AddComponent<Filler<5>>();
    object->AddComponent<Filler<6>>();
    // Added last, behind the seven fillers.
    object->AddComponent<Spinner>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(object->GetComponent<Spinner>());
    }
}
BENCHMARK(BM_GetComponentAmongEight);

} // namespace
