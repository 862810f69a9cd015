#include <engine/core/World.h>
#include <engine/render/Renderer.h>
#include <engine/render/Window.h>
#include <engine/time/FrameLoop.h>
#include <ui/menus/ShipPictureCache.h>

#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <memory>

namespace {

// What the ship bar's pictures cost a start of the game with offscreen OpenGL (Mesa's software renderer
// here): the first start reads the game data, builds the models and films every ship (three frames each,
// one 1024-pixel read-back averaged down to 256 pixels, its neon rim and glow, and a PNG per ship); a later
// start reads the stamp and decodes each picture.
class ShipPictureRun {
public:
    explicit ShipPictureRun(benchmark::State& state) {
        try {
            engine::Window::Settings settings;
            settings.offscreen = true;
            _window = engine::Window::Open(settings);
            renderer = engine::CreateGlRenderer();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        folder = std::filesystem::temp_directory_path() / "halvane_ship_picture_bench";
        std::filesystem::remove_all(folder);
        loop.AddSystem(engine::FrameLoop::Phase::Render, [this] { renderer->Render(); });
    }
    ~ShipPictureRun() { std::filesystem::remove_all(folder); }
    ShipPictureRun(const ShipPictureRun&) = delete;
    ShipPictureRun& operator=(const ShipPictureRun&) = delete;

    ui::ShipPictureCache::Report Refresh() { return ui::ShipPictureCache::Refresh(loop, *renderer, folder); }

private:
    // Before the renderer, which needs its context until it is gone.
    std::unique_ptr<engine::Window> _window;

public:
    engine::World world;
    engine::FrameLoop loop{world};
    std::unique_ptr<engine::Renderer> renderer;
    std::filesystem::path folder;
};

void BM_FirstStartFilmsEveryShip(benchmark::State& state) {
    ShipPictureRun run(state);
    if (run.renderer == nullptr) {
        return;
    }
    int ships = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(run.folder);
        state.ResumeTiming();
        ships = run.Refresh().filmed;
    }
    state.SetItemsProcessed(state.iterations() * ships);
    state.counters["ships"] = ships;
}
BENCHMARK(BM_FirstStartFilmsEveryShip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaterStartKeepsTheFilmedPictures(benchmark::State& state) {
    ShipPictureRun run(state);
    if (run.renderer == nullptr) {
        return;
    }
    run.Refresh();
    bool reused = false;
    for (auto _ : state) {
        reused = run.Refresh().reused;
    }
    state.counters["reused"] = reused ? 1.0 : 0.0;
}
BENCHMARK(BM_LaterStartKeepsTheFilmedPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
