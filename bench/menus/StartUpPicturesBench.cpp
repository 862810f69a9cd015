#include <engine/core/World.h>
#include <engine/render/Renderer.h>
#include <engine/render/Window.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <ui/menus/ShipPictureCache.h>
#include <ui/menus/TrackThumbnailCache.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// What the menus' filmed pictures cost a start of the game with offscreen OpenGL (Mesa's software
// renderer here). Race thumbnails: the first start films every shipped track (minimap build, one
// 512-pixel frame, read-back, finishing pass, PNG). Ship pictures: the first start reads the game data,
// builds the models and films every ship (three frames each, one 1024-pixel read-back averaged down to
// 256 pixels, its neon rim and glow, and a PNG per ship). A later start of either reads the stamps and
// decodes each picture.
class OffscreenRun {
public:
    OffscreenRun(benchmark::State& state, const std::string& folderName) {
        try {
            engine::Window::Settings settings;
            settings.offscreen = true;
            _window = engine::Window::Open(settings);
            renderer = engine::CreateGlRenderer();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        folder = std::filesystem::temp_directory_path() / folderName;
        std::filesystem::remove_all(folder);
        loop.AddSystem(engine::FrameLoop::Phase::Render, [this] { renderer->Render(); });
    }
    ~OffscreenRun() {
        if (!folder.empty()) {
            std::filesystem::remove_all(folder);
        }
    }
    OffscreenRun(const OffscreenRun&) = delete;
    OffscreenRun& operator=(const OffscreenRun&) = delete;

    ui::TrackThumbnailCache::Report RefreshThumbnails() {
        // Every start of the game builds its minimaps afresh.
        engine::Resources::ClearCache();
        return ui::TrackThumbnailCache::Refresh(loop, *renderer, folder);
    }
    ui::ShipPictureCache::Report RefreshShips() { return ui::ShipPictureCache::Refresh(loop, *renderer, folder); }

private:
    // Before the renderer, which needs its context until it is gone.
    std::unique_ptr<engine::Window> _window;

public:
    engine::World world;
    engine::FrameLoop loop{world};
    std::unique_ptr<engine::Renderer> renderer;
    std::filesystem::path folder;
};

void BM_FirstStartFilmsEveryShippedTrack(benchmark::State& state) {
    OffscreenRun run(state, "halvane_thumbnail_bench");
    if (run.renderer == nullptr) {
        return;
    }
    std::size_t tracks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(run.folder);
        state.ResumeTiming();
        tracks = run.RefreshThumbnails().rendered.size();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tracks));
    state.counters["tracks"] = static_cast<double>(tracks);
}
BENCHMARK(BM_FirstStartFilmsEveryShippedTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaterStartKeepsTheCachedThumbnails(benchmark::State& state) {
    OffscreenRun run(state, "halvane_thumbnail_bench");
    if (run.renderer == nullptr) {
        return;
    }
    run.RefreshThumbnails();
    std::size_t kept = 0;
    for (auto _ : state) {
        kept = run.RefreshThumbnails().reused.size();
    }
    state.counters["tracks"] = static_cast<double>(kept);
}
BENCHMARK(BM_LaterStartKeepsTheCachedThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstStartFilmsEveryShip(benchmark::State& state) {
    OffscreenRun run(state, "halvane_ship_picture_bench");
    if (run.renderer == nullptr) {
        return;
    }
    int ships = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(run.folder);
        state.ResumeTiming();
        ships = run.RefreshShips().filmed;
    }
    state.SetItemsProcessed(state.iterations() * ships);
    state.counters["ships"] = ships;
}
BENCHMARK(BM_FirstStartFilmsEveryShip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaterStartKeepsTheFilmedShips(benchmark::State& state) {
    OffscreenRun run(state, "halvane_ship_picture_bench");
    if (run.renderer == nullptr) {
        return;
    }
    run.RefreshShips();
    bool reused = false;
    for (auto _ : state) {
        reused = run.RefreshShips().reused;
    }
    state.counters["reused"] = reused ? 1.0 : 0.0;
}
BENCHMARK(BM_LaterStartKeepsTheFilmedShips)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
