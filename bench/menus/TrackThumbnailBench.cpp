#include <engine/core/World.h>
#include <engine/render/Renderer.h>
#include <engine/render/Window.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <ui/menus/TrackThumbnailCache.h>

#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <memory>

namespace {

// What the race thumbnails cost a start of the game with offscreen OpenGL (Mesa's software renderer here):
// the first start films every shipped track (minimap build, one 512-pixel frame, read-back, finishing pass,
// PNG), a later start only checks each stamp and decodes each picture.
class ThumbnailRun {
public:
    explicit ThumbnailRun(benchmark::State& state) {
        try {
            engine::Window::Settings settings;
            settings.offscreen = true;
            _window = engine::Window::Open(settings);
            renderer = engine::CreateGlRenderer();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
        }
        folder = std::filesystem::temp_directory_path() / "halvane_thumbnail_bench";
        std::filesystem::remove_all(folder);
    }
    ~ThumbnailRun() { std::filesystem::remove_all(folder); }
    ThumbnailRun(const ThumbnailRun&) = delete;
    ThumbnailRun& operator=(const ThumbnailRun&) = delete;

    ui::TrackThumbnailCache::Report Refresh() {
        // Every start of the game builds its minimaps afresh.
        engine::Resources::ClearCache();
        return ui::TrackThumbnailCache::Refresh(loop, *renderer, folder);
    }

private:
    // Before the renderer, which needs its context until it is gone.
    std::unique_ptr<engine::Window> _window;

public:
    engine::World world;
    engine::FrameLoop loop{world};
    std::unique_ptr<engine::Renderer> renderer;
    std::filesystem::path folder;
};

void AddRenderPhase(ThumbnailRun& run) {
    run.loop.AddSystem(engine::FrameLoop::Phase::Render, [&run] { run.renderer->Render(); });
}

void BM_FirstStartFilmsEveryShippedTrack(benchmark::State& state) {
    ThumbnailRun run(state);
    if (run.renderer == nullptr) {
        return;
    }
    AddRenderPhase(run);
    std::size_t tracks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(run.folder);
        state.ResumeTiming();
        tracks = run.Refresh().rendered.size();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tracks));
    state.counters["tracks"] = static_cast<double>(tracks);
}
BENCHMARK(BM_FirstStartFilmsEveryShippedTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaterStartKeepsTheCachedPictures(benchmark::State& state) {
    ThumbnailRun run(state);
    if (run.renderer == nullptr) {
        return;
    }
    AddRenderPhase(run);
    run.Refresh();
    std::size_t kept = 0;
    for (auto _ : state) {
        kept = run.Refresh().reused.size();
    }
    state.counters["tracks"] = static_cast<double>(kept);
}
BENCHMARK(BM_LaterStartKeepsTheCachedPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
