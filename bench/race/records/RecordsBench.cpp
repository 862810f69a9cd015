#include "GhostTestData.h"

#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <race/Ghost.h>
#include <race/GhostRecorder.h>
#include <race/GhostStore.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// What recording costs a fixed step: the ship's pose read from its body and model (a model under a moving body, as
// in a race) and kept for the lap. The lap is started again whenever it reaches the bound of a recording.
void BM_RecordStep(benchmark::State& state) {
    engine::World world;
    engine::GameObject* ship = engine::GameObject::Create("Ship");
    engine::GameObject* model = engine::GameObject::Create("Model", &ship->transform());
    model->transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, 8.0f));
    auto* recorder = ship->AddComponent<race::GhostRecorder>();
    const race::Ghost lap = race::testing::OvalLap(90.0f);
    std::size_t step = 0;
    for (auto _ : state) {
        const race::GhostPose& where = lap.poses[step % lap.poses.size()];
        ship->transform().SetPositionAndRotation(where.position, where.rotation);
        recorder->Record(race::GhostPose{ship->transform().Position(), model->transform().Rotation()});
        if (++step % race::GhostCodec::kMaxPoses == 0) {
            state.PauseTiming();
            engine::DestroyImmediate(recorder);
            recorder = ship->AddComponent<race::GhostRecorder>();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RecordStep);

// A 90-second lap (4500 steps) made into the file's bytes, and read back; the bytes are the ghost's size on disk.
void BM_EncodeLap(benchmark::State& state) {
    const race::Ghost lap = race::testing::OvalLap(90.0f);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string file = race::GhostCodec::Encode(lap);
        bytes = file.size();
        benchmark::DoNotOptimize(file);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["poses"] = static_cast<double>(lap.poses.size());
}
BENCHMARK(BM_EncodeLap)->Unit(benchmark::kMicrosecond);

void BM_DecodeLap(benchmark::State& state) {
    const std::string file = race::GhostCodec::Encode(race::testing::OvalLap(90.0f));
    race::Ghost ghost;
    std::string problem;
    for (auto _ : state) {
        benchmark::DoNotOptimize(race::GhostCodec::Decode(file, ghost, problem));
    }
}
BENCHMARK(BM_DecodeLap)->Unit(benchmark::kMicrosecond);

// Keeping a new best lap's ghost: encoded, written beside the old one, on disk, renamed over it.
void BM_SaveGhost(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    race::Ghost lap = race::testing::OvalLap(90.0f);
    lap.lapTime = 1000.0f;
    for (auto _ : state) {
        lap.lapTime -= 0.001f;
        benchmark::DoNotOptimize(race::GhostStore::Offer(pattern, lap));
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_SaveGhost)->Unit(benchmark::kMillisecond);

} // namespace
