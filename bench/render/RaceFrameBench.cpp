// What a rendered race frame costs on the OpenGL driver at hand (Mesa's software renderer offscreen),
// against a plain frame of the same triangles, measured in one run so that the machine's load falls on
// both alike.
//
// BM_RaceFrame/TRACK builds the race scene as `halvane --screenshot F --race TRACK --cars 30` does: a
// 1280×720 target, 30 ships, the player's ship flown by its AI driver, raced 6.5 s so that the field
// has spread and the boost trails burn. Then the world stands still and two frames are drawn over and
// over in alternating rounds, each one finished (glFinish) before the clock stops:
// - the game's frame: the HUD into the overlay and the renderer's whole frame (every camera pass with
//   sky, lighting, fog, blended layers and particles, then the overlay);
// - the plain frame (PlainFrame.h): the same draws and overlay triangles, flat, opaque, untextured.
// game_ms / plain_ms: wall time per frame (the fastest round of each); game_cpu_ms / plain_cpu_ms: the
// process's CPU time per frame, the driver's rendering threads included; ratio and cpu_ratio: game
// over plain.
#include "PlainFrame.h"

#include <engine/audio/AudioSystem.h>
#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/prefs/Prefs.h>
#include <engine/render/RenderComponents.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/ui/Font.h>
#include <engine/ui/UiComponents.h>
#include <engine/ui/UiSystem.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <race/RaceController.h>
#include <ui/hud/RaceScene.h>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kShips = 30;
constexpr int kRounds = 8;
constexpr int kFramesPerRound = 12;
constexpr int kRaceFrames = 390;

struct Cost {
    double wall = 1e9;
    double cpu = 1e9;
};

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Per-frame wall and CPU seconds of `frames` finished frames of `draw`, kept where lower than `best`.
void TimeFrames(const std::function<void()>& draw, int frames, Cost& best) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    for (int frame = 0; frame < frames; ++frame) {
        draw();
        glFinish();
    }
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best.wall = std::min(best.wall, wall / frames);
    best.cpu = std::min(best.cpu, cpu / frames);
}

// The race scene drawn offscreen as the screenshot option draws it.
struct RaceFrame {
    explicit RaceFrame(const std::string& track) {
        // The track builder's progress lines would bury the figures.
        engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
        engine::Time::Reset();
        engine::Prefs::Install(nullptr);
        engine::Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
        engine::RegisterRenderComponents();
        engine::RegisterUiComponents();
        engine::Font::Default();
        engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
        game::RegisterGame(game::GameOptions{});
        ui::RaceScene::Register();
        game::GameManager::ResetSingletonState();
        engine::Random::Seed(3);
        engine::Screen::SetSize(kWidth, kHeight);
        engine::Input::SetScreenSize(kWidth, kHeight);
        loop.AddSystem(engine::FrameLoop::Phase::Render, [this] { Draw(); });
        ui::RaceScene::Settings settings;
        settings.trackName = track;
        settings.cars = kShips;
        settings.raceAsAI = true;
        settings.skipCountdown = true;
        race::RaceController& controller = ui::RaceScene::Build(settings);
        controller.MovementTutorial = nullptr;
        controller.WeaponTutorial = nullptr;
        for (int frame = 0; frame < kRaceFrames; ++frame) {
            engine::Input::BeginFrame(engine::Time::kHeadlessFrameTime);
            loop.RunFrame(engine::Time::kHeadlessFrameTime);
        }
        // The overlay is emptied by each frame it is drawn in: the plain frame takes a copy first.
        ui.Draw(renderer->overlay());
        engine::SpriteBatch overlay = renderer->overlay();
        renderer->Render(&target);
        glFinish();
        stats = renderer->stats();
        plain = std::make_unique<PlainFrame>(renderer->queue().passes().front(), overlay, target.gpu().names[1], kWidth,
                                             kHeight);
    }
    ~RaceFrame() {
        plain.reset();
        engine::AudioSystem::Shutdown();
    }
    RaceFrame(const RaceFrame&) = delete;
    RaceFrame& operator=(const RaceFrame&) = delete;

    void Draw() {
        ui.Draw(renderer->overlay());
        renderer->Render(&target);
    }

    // Declared first so that the renderer and its window outlive the scene's meshes and textures.
    std::unique_ptr<engine::Window> window = [] {
        engine::Window::Settings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.offscreen = true;
        return engine::Window::Open(settings);
    }();
    std::unique_ptr<engine::Renderer> renderer = engine::CreateGlRenderer();
    engine::RenderTexture target{kWidth, kHeight};
    engine::World world;
    engine::FrameLoop loop{world};
    engine::PhysicsWorld physics{loop};
    engine::UiSystem ui;
    engine::FrameStats stats;
    std::unique_ptr<PlainFrame> plain;
};

void BM_RaceFrame(benchmark::State& state, const std::string& track) {
    Cost game;
    Cost plain;
    engine::FrameStats stats;
    int plainDrawCalls = 0;
    long long plainTriangles = 0;
    for (auto _ : state) {
        std::unique_ptr<RaceFrame> frame;
        try {
            frame = std::make_unique<RaceFrame>(track);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        for (int round = 0; round < kRounds; ++round) {
            TimeFrames([&frame] { frame->Draw(); }, kFramesPerRound, game);
            TimeFrames([&frame] { frame->plain->Draw(); }, kFramesPerRound, plain);
        }
        stats = frame->stats;
        plainDrawCalls = frame->plain->drawCalls();
        plainTriangles = frame->plain->triangles();
    }
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["mesh_triangles"] = static_cast<double>(stats.triangles);
    state.counters["plain_draw_calls"] = plainDrawCalls;
    state.counters["plain_triangles"] = static_cast<double>(plainTriangles);
    state.counters["game_ms"] = game.wall * 1e3;
    state.counters["plain_ms"] = plain.wall * 1e3;
    state.counters["game_cpu_ms"] = game.cpu * 1e3;
    state.counters["plain_cpu_ms"] = plain.cpu * 1e3;
    state.counters["ratio"] = game.wall / plain.wall;
    state.counters["cpu_ratio"] = game.cpu / plain.cpu;
}
BENCHMARK_CAPTURE(BM_RaceFrame, harbour_loop, std::string("harbour_loop"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_RaceFrame, canyon_helix, std::string("canyon_helix"))->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
