// The live preview: how long a designer waits from saving a track to seeing it, and what a steady frame
// of the preview costs at the game's picture size.
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/render/RenderComponents.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>
#include <engine/resources/Resources.h>
#include <engine/ui/Font.h>
#include <engine/ui/UiComponents.h>

#include <PreviewSession.h>
#include <PreviewTrack.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const char* const kTracks[] = {"canyon_helix",   "harbour_loop",  "ice_ribbon", "dockside_sprint", "mesa_switchback",
                               "frostfall_jump", "lantern_bends", "dust_devil", "tutorial"};

std::string TrackFile(const std::string& id) {
    return (engine::Resources::AssetsRoot() / "Tracks" / (id + ".json")).string();
}

// The offscreen context the picture benchmarks draw with, opened once.
engine::Renderer* Gl() {
    static std::unique_ptr<engine::Window> window;
    static std::unique_ptr<engine::Renderer> renderer;
    static bool tried = false;
    if (!tried) {
        tried = true;
        try {
            engine::Window::Settings settings;
            settings.width = kWidth;
            settings.height = kHeight;
            settings.offscreen = true;
            window = engine::Window::Open(settings);
            renderer = engine::CreateGlRenderer();
            engine::RegisterRenderComponents();
            engine::RegisterUiComponents();
            engine::Font::Default();
        } catch (const std::exception&) {
            renderer.reset();
        }
    }
    return renderer.get();
}

// A rebuild on its own: read the file, build every piece as a race start does, dress it (banner, bays,
// pickups, bodies, scenery) and take the previous build down.
void BM_PreviewRebuild(benchmark::State& state, const std::string& id) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Error);
    engine::World world;
    preview::PreviewTrack track(TrackFile(id));
    if (!track.Rebuild()) {
        state.SkipWithError("track does not build");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.Rebuild());
    }
}

// From the save to the new picture read back: the frame notices the file's new time, rebuilds, draws the
// whole track with its racing line at 1280 × 720 and the pixels come back from the GPU (so the drawing is done).
// With `allOverlays` the wireframe, graph, trigger boxes and findings are collected anew and drawn too.
void BM_PreviewSaveToPicture(benchmark::State& state, const std::string& id, bool allOverlays) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Error);
    engine::Renderer* renderer = Gl();
    if (renderer == nullptr) {
        state.SkipWithError("OpenGL is not available");
        return;
    }
    engine::Screen::SetSize(kWidth, kHeight);
    engine::RenderTexture target(kWidth, kHeight);
    const std::string file = TrackFile(id);
    preview::PreviewSession session(file);
    session.AddRenderer(*renderer, &target);
    for (int layer = 0; allOverlays && layer < static_cast<int>(preview::PreviewOverlays::Layer::Count); ++layer) {
        session.overlays.Show(static_cast<preview::PreviewOverlays::Layer>(layer), true);
    }
    session.Rebuild();
    session.Frame(1.0f / 60.0f, false);
    const int first = session.track.generation();
    for (auto _ : state) {
        state.PauseTiming();
        // A save: the file's time moves on (its bytes stay as shipped).
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now());
        state.ResumeTiming();
        session.Frame(1.0f / 60.0f, false);
        benchmark::DoNotOptimize(renderer->ReadPixels(target));
    }
    if (session.track.generation() - first != static_cast<int>(state.iterations())) {
        state.SkipWithError("a save was not rebuilt");
    }
}

// A steady frame of the ride view (the chase camera on the racing line) at the game's picture size.
void BM_PreviewRideFrame(benchmark::State& state, const std::string& id) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Error);
    engine::Renderer* renderer = Gl();
    if (renderer == nullptr) {
        state.SkipWithError("OpenGL is not available");
        return;
    }
    engine::Screen::SetSize(kWidth, kHeight);
    engine::RenderTexture target(kWidth, kHeight);
    preview::PreviewSession session(TrackFile(id));
    session.AddRenderer(*renderer, &target);
    session.Rebuild();
    session.camera.SetMode(preview::PreviewCamera::Mode::Ride, session.track);
    for (auto _ : state) {
        session.Frame(1.0f / 60.0f, true);
        benchmark::DoNotOptimize(renderer->ReadPixels(target));
    }
}

const bool kRegistered = [] {
    for (const char* id : kTracks) {
        benchmark::RegisterBenchmark((std::string("BM_PreviewRebuild/") + id).c_str(), BM_PreviewRebuild, id)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* id : {"canyon_helix", "harbour_loop"}) {
        for (bool allOverlays : {false, true}) {
            benchmark::RegisterBenchmark(
                (std::string("BM_PreviewSaveToPicture/") + id + (allOverlays ? "/allOverlays" : "")).c_str(),
                BM_PreviewSaveToPicture, id, allOverlays)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark((std::string("BM_PreviewRideFrame/") + id).c_str(), BM_PreviewRideFrame, id)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
