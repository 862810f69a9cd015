/*
 * Measures how much faster than real time a complete race runs. Each iteration first resets the
 * shared engine and game state, then sets up the scene and hands the race to RaceSimulation::Run.
 * The counters describe the last race that gave a result.
 */
#include <engine/audio/AudioSystem.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceSimulation.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

// A whole headless 3-lap race of AI ships on aurora_eights, the one shipped track whose start piece holds
// 300 ships; "speedup" is game seconds raced per wall-clock second (the figures to beat: 150× for 100
// ships, 40× for 300).
void BM_HeadlessRace(benchmark::State& state) {
    const auto cars = static_cast<int>(state.range(0));
    double speedup = 0.0;
    double raced = 0.0;
    int finished = 0;
    for (auto _ : state) {
        engine::Time::Reset();
        engine::Prefs::Install(nullptr);
        engine::Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
        // The frame loop is built on the world and the physics on the loop, so this order must
        // stay; they are destroyed in reverse when the iteration ends.
        engine::World world;
        engine::FrameLoop loop{world};
        engine::PhysicsWorld physics{loop};
        engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
        game::RegisterGame(game::GameOptions{});
        ui::RaceScene::Register();
        game::GameManager::ResetSingletonState();
        ui::RaceSimulation::Options options;
        options.track = "aurora_eights";
        options.cars = cars;
        options.laps = 3;
        // A fixed seed, so that repeated runs start from the same random state.
        options.seed = 3;
        options.aiOnly = true;
        std::string error;
        // A separate clock around Run alone keeps the setup out of the speedup, while the
        // benchmark's own time includes it.
        auto start = std::chrono::steady_clock::now();
        std::optional<ui::RaceSimulation::Result> result = ui::RaceSimulation::Run(options, error);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result) {
            state.SkipWithError(error.c_str());
            break;
        }
        raced = result->simulatedSeconds;
        // For example, 300 game seconds raced in 2 wall seconds give 150.
        speedup = raced / wall;
        // Starts again from zero so that finishers of an earlier iteration are not added in.
        finished = 0;
        for (const auto& standing : result->standings) {
            finished += standing.finished ? 1 : 0;
        }
        engine::AudioSystem::Shutdown();
    }
    state.counters["speedup"] = speedup;
    state.counters["racedSeconds"] = raced;
    state.counters["finished"] = finished;
}
BENCHMARK(BM_HeadlessRace)->Arg(30)->Arg(100)->Arg(300)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
