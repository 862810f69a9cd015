#include "Program.h"

#include "TestScene.h"

#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/log/Log.h>
#include <engine/render/DebugLines.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/ui/Font.h>
#include <engine/ui/UiSystem.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace halvane {

namespace {

using namespace engine;

// The frame rate the game runs at unless something in it asks for another.
constexpr int kDefaultFrameRate = 60;

int Fail(const std::string& message) {
    std::fprintf(stderr, "halvane: %s\n", message.c_str());
    return 1;
}

// Scenes the program can open by name until the game's scenes are registered with the engine.
const std::map<std::string, std::function<void()>>& BuiltInScenes() {
    static const std::map<std::string, std::function<void()>> scenes{{test_scene::kName, BuildTestScene}};
    return scenes;
}

std::function<void()> FindScene(const std::string& name) {
    std::string wanted = name.empty() ? test_scene::kName : name;
    auto found = BuiltInScenes().find(wanted);
    if (found == BuiltInScenes().end()) {
        std::string known;
        for (const auto& [sceneName, build] : BuiltInScenes()) {
            known += (known.empty() ? "" : ", ") + sceneName;
        }
        throw std::runtime_error("unknown scene \"" + wanted + "\" (known: " + known + ")");
    }
    return found->second;
}

// The render phase: UI into the overlay, then every camera and the overlay into the screen target.
void AddRenderSystem(FrameLoop& loop, UiSystem& ui, Renderer& renderer, const RenderTexture* target) {
    loop.AddSystem(FrameLoop::Phase::Render, [&ui, &renderer, target] {
        ui.Draw(renderer.overlay());
        renderer.Render(target);
    });
    loop.AddSystem(FrameLoop::Phase::EndOfFrame, [] { DebugLines::EndFrame(Time::UnscaledDeltaTime()); });
}

int RunHeadless(const ProgramOptions& options) {
    World world;
    FrameLoop loop(world);
    NullRenderer renderer;
    UiSystem ui;
    if (!options.scene.empty()) {
        FindScene(options.scene)();
    }
    loop.AddSystem(FrameLoop::Phase::Input, [&ui] { ui.ProcessInput(); });
    AddRenderSystem(loop, ui, renderer, nullptr);
    loop.RunHeadlessFrames(options.frames);
    return 0;
}

int RunScreenshot(const ProgramOptions& options) {
    std::filesystem::path output(options.screenshot);
    std::filesystem::path folder = output.parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        return Fail("cannot write screenshot " + output.string() + ": folder " + folder.string() + " does not exist");
    }
    std::function<void()> buildScene = FindScene(options.scene);
    Font::Default();

    Window::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.offscreen = true;
    std::unique_ptr<Window> window = Window::Open(settings);
    std::unique_ptr<Renderer> renderer = CreateGlRenderer();
    // The picture has the asked size whatever the offscreen window's drawable turned out to be.
    Screen::SetSize(options.width, options.height);
    RenderTexture target(options.width, options.height);

    World world;
    FrameLoop loop(world);
    UiSystem ui;
    buildScene();
    AddRenderSystem(loop, ui, *renderer, &target);
    loop.RunHeadlessFrames(std::max(options.frames, 1));
    renderer->ReadPixels(target).SavePng(output);
    Log::Info("Screenshot written: {0} ({1}x{2}, {3} frames)", output.string(), options.width, options.height,
              std::max(options.frames, 1));
    return 0;
}

int RunWindowed(const ProgramOptions& options) {
    std::function<void()> buildScene = FindScene(options.scene);
    Font::Default();
    if (Time::TargetFrameRate() <= 0) {
        Time::SetTargetFrameRate(kDefaultFrameRate);
    }
    Window::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    std::unique_ptr<Window> window = Window::Open(settings);
    std::unique_ptr<Renderer> renderer = CreateGlRenderer();
    Input::Initialise();
    window->SetEventHandler([](const SDL_Event& event) { Input::HandleEvent(event); });

    World world;
    FrameLoop loop(world);
    UiSystem ui;
    buildScene();
    loop.AddSystem(FrameLoop::Phase::Input, [&ui] { ui.ProcessInput(); });
    AddRenderSystem(loop, ui, *renderer, nullptr);

    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (int frame = 0; options.frames <= 0 || frame < options.frames; ++frame) {
        Input::BeginFrame();
        if (!window->PumpEvents()) {
            break;
        }
        Input::SetScreenSize(window->width(), window->height());
        Uint64 now = SDL_GetPerformanceCounter();
        auto elapsed = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
        last = now;
        loop.RunFrame(elapsed);
        window->SwapBuffers();
        // Vsync paces most displays; the cap holds faster displays and drivers without vsync to the
        // game's rate (its per-frame effects were tuned at 60).
        if (int rate = Time::TargetFrameRate(); rate > 0) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / static_cast<double>(frequency);
            double budget = 1.0 / rate;
            if (spent < budget) {
                SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
            }
        }
    }
    Input::Shutdown();
    return 0;
}

} // namespace

int RunProgram(const ProgramOptions& options) {
    try {
        if (!options.screenshot.empty()) {
            return RunScreenshot(options);
        }
        if (options.headless) {
            return RunHeadless(options);
        }
        return RunWindowed(options);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
}

} // namespace halvane
