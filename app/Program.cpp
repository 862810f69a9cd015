#include "Program.h"

#include "TestScene.h"

#include <engine/audio/AudioSystem.h>
#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/log/Log.h>
#include <engine/log/LogFile.h>
#include <engine/math/Random.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/prefs/DataFolder.h>
#include <engine/prefs/DataFolderLock.h>
#include <engine/prefs/Prefs.h>
#include <engine/render/DebugLines.h>
#include <engine/render/RenderComponents.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>
#include <engine/resources/Resources.h>
#include <engine/scene/SceneManager.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/ui/Font.h>
#include <engine/ui/UiComponents.h>
#include <engine/ui/UiSystem.h>
#ifdef HALVANE_WITH_GAME
#include <game/GameExit.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <game/SaveLoad.h>
#include <race/RaceController.h>
#include <track/StartPlace.h>
#include <ui/hud/GameSettings.h>
#include <ui/hud/GlassPanels.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceSimulation.h>
#include <ui/hud/TimeTrialRun.h>
#include <ui/menus/RaceSelectScene.h>
#include <ui/menus/ShipPictureCache.h>
#include <ui/menus/TrackThumbnailCache.h>
#endif

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace halvane {

namespace {

using namespace engine;

// The frame rate the game runs at unless something in it asks for another.
constexpr int kDefaultFrameRate = 60;
// How many of a headless or offscreen run's last frames "Memory in use" is the lowest of.
constexpr int kLowestInUseFrames = 120;

// What the game's allocations add up to, without the free space the C library keeps between them; 0 where the C
// library cannot say.
std::size_t MemoryInUseKb() {
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    return (heap.uordblks + heap.hblkhd) / 1024;
#else
    return 0;
#endif
}

// `lowestInUseKb`: the lowest MemoryInUseKb() over a headless run's last frames (0: not measured), since the
// software GL driver's frames in flight move it by several MB from one frame to the next.
void PrintStats(const FrameStats& stats, std::size_t lowestInUseKb = 0) {
    std::printf("Frame stats: %d draw calls (%d mesh draws in %d calls), %lld triangles, %d material changes, "
                "%d passes\n",
                stats.drawCalls, stats.meshDraws, stats.meshDrawCalls, stats.triangles, stats.materialChanges,
                stats.passes);
    // The most memory the run has held, for checking that long runs stay flat.
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        std::printf("Peak memory: %ld KB\n", usage.ru_maxrss);
    }
    // And what it holds at the end, for checking that a scene left behind gave its memory back.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long size = 0;
        long resident = 0;
        if (std::fscanf(statm, "%ld %ld", &size, &resident) == 2) {
            std::printf("Memory now: %ld KB\n", resident * (sysconf(_SC_PAGESIZE) / 1024));
        }
        std::fclose(statm);
    }
    if (lowestInUseKb > 0) {
        std::printf("Memory in use: %zu KB\n", lowestInUseKb);
    }
}

// The gamepad that --press presses, standing in for one plugged in.
constexpr int kScriptedPad = 99;

struct PressTarget {
    bool pad = false;
    KeyCode key = KeyCode::None;
    GamepadButton button = GamepadButton::A;
};

std::optional<PressTarget> PressTargetNamed(std::string_view name) {
    struct Named {
        std::string_view name;
        PressTarget target;
    };
    static const Named kNames[] = {
        {"escape", {false, KeyCode::Escape}},
        {"return", {false, KeyCode::Return}},
        {"enter", {false, KeyCode::KeypadEnter}},
        {"space", {false, KeyCode::Space}},
        {"up", {false, KeyCode::UpArrow}},
        {"down", {false, KeyCode::DownArrow}},
        {"left", {false, KeyCode::LeftArrow}},
        {"right", {false, KeyCode::RightArrow}},
        {"pad-a", {true, {}, GamepadButton::A}},
        {"pad-b", {true, {}, GamepadButton::B}},
        {"pad-x", {true, {}, GamepadButton::X}},
        {"pad-start", {true, {}, GamepadButton::Start}},
        {"pad-up", {true, {}, GamepadButton::DPadUp}},
        {"pad-down", {true, {}, GamepadButton::DPadDown}},
        {"pad-left", {true, {}, GamepadButton::DPadLeft}},
        {"pad-right", {true, {}, GamepadButton::DPadRight}},
    };
    for (const Named& named : kNames) {
        if (named.name == name) {
            return named.target;
        }
    }
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
        return PressTarget{false, static_cast<KeyCode>(name[0])};
    }
    return std::nullopt;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "halvane: %s\n", message.c_str());
    return 1;
}

// From here on every log line also goes to the data folder's log file. Without it the game still runs, with one
// warning.
void OpenLogFile(const std::filesystem::path& dataFolder) {
    std::string reason;
    if (!LogFile::Open(dataFolder, &reason)) {
        Log::Warning("No log file ({0}); warnings and errors still show here", reason);
    }
}

#ifdef HALVANE_WITH_GAME
// Tells the settings the resolutions the window's display offers. A window may take any size that fits on the
// desktop, so common 16:9 sizes that fit join the display's own modes there (a display that lists only its own
// size, as a virtual one does, still offers a choice of window sizes).
void OfferDisplayModes(const Window& window) {
    using Resolution = ui::GameSettings::Resolution;
    Window::PixelSize desktop = window.DesktopSize();
    std::vector<Resolution> fullscreen;
    std::vector<Resolution> windowed(std::begin(ui::GameSettings::kCommonWindowSizes),
                                     std::end(ui::GameSettings::kCommonWindowSizes));
    for (const Window::PixelSize& mode : window.DisplayModes()) {
        fullscreen.push_back({mode.width, mode.height});
        windowed.push_back({mode.width, mode.height});
    }
    auto smallerFirst = [](const Resolution& a, const Resolution& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    };
    std::erase_if(windowed, [&desktop](const Resolution& size) {
        return size.width > desktop.width || size.height > desktop.height;
    });
    for (std::vector<Resolution>* list : {&windowed, &fullscreen}) {
        std::sort(list->begin(), list->end(), smallerFirst);
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    ui::GameSettings::SetDisplayModes(std::move(windowed), std::move(fullscreen));
}

// The desktop's size on the display a new window opens on, asked before the window opens so that it opens at a
// size that fits (centred there); 0 x 0 when the video system cannot tell.
ui::GameSettings::Resolution DesktopBeforeTheWindowOpens() {
    ui::GameSettings::Resolution desktop;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return desktop;
    }
    if (SDL_DisplayMode mode{}; SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        desktop = {mode.w, mode.h};
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return desktop;
}
#endif

// The scene a run opens: the one asked for, else the game's boot scene.
std::string SceneToOpen(const ProgramOptions& options) {
    if (!options.scene.empty()) {
        return options.scene;
    }
#ifdef HALVANE_WITH_GAME
    return game::GameSetup::kBootScene;
#else
    return test_scene::kName;
#endif
}

// Everything one run of the game needs, made in the order the parts depend on each other and torn
// down in reverse: the world and its frame loop, physics stepping in the loop, the UI and the sound.
class Session {
    // First, so that the folder stays this run's until everything else of the session is gone.
    std::optional<DataFolderLock> _lock;

public:
    Session(const ProgramOptions& options, AudioSystem::Device audio, bool persistentPrefs) {
        if (!options.assetsDir.empty()) {
            Resources::SetAssetsRoot(options.assetsDir);
        }
        // Before any scene: track resources name these components.
        RegisterRenderComponents();
        RegisterUiComponents();
        std::filesystem::path dataFolder;
        if (persistentPrefs || !options.dataDir.empty()) {
            dataFolder = DataFolder::Prepare(options.dataDir);
            // Before anything in the folder is read: a second copy of the game must not get that far.
            _lock.emplace(dataFolder);
            // After the lock: a refused second copy must not rotate the running copy's log.
            OpenLogFile(dataFolder);
            if (!Prefs::InstallDatabase(dataFolder)) {
                throw std::runtime_error("cannot open the preferences in " + dataFolder.string());
            }
        }
        _dataFolder = dataFolder;
        SceneManager::Register(test_scene::kName, BuildTestScene);
#ifdef HALVANE_WITH_GAME
        ui::RegisterMenuScenes();
        game::RegisterGame(game::GameOptions{dataFolder, options.dev});
        ui::RaceScene::Register();
#endif
        _scene = SceneToOpen(options);
        if (!SceneManager::IsRegistered(_scene)) {
            throw std::runtime_error("unknown scene \"" + _scene + "\"");
        }
        physics.SetDebugDrawEnabled(options.physicsLines);
        AudioSystem::Initialise(audio);
#ifdef HALVANE_WITH_GAME
        // The machine's settings (volumes, keys) before the first scene; the window follows once it is open.
        ui::GameSettings::Load();
#endif
        loop.AddSystem(FrameLoop::Phase::Input, [this] { ui.ProcessInput(); });
        loop.AddSystem(FrameLoop::Phase::EndOfFrame, [] {
            DebugLines::EndFrame(Time::UnscaledDeltaTime());
            AudioSystem::Update();
        });
    }
    ~Session() {
        AudioSystem::Shutdown();
        if (!_runCache.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(_runCache, ignored);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The render phase: physics outlines and UI into the frame, then every camera and the overlay.
    void AddRenderer(Renderer& renderer, const RenderTexture* target) {
        loop.AddSystem(FrameLoop::Phase::Render, [this, &renderer, target] {
            if (physics.DebugDrawEnabled()) {
                for (const DebugLine& line : physics.DebugLines()) {
                    DebugLines::DrawLine(line.from, line.to, line.color);
                }
            }
            ui.Draw(renderer.overlay());
            renderer.Render(target);
        });
    }
    // The render phase of a run without a picture: the UI is laid out (keys and pad move the focus by where the
    // buttons are) but nothing is drawn, filled or painted.
    void AddLayoutOnly() {
        loop.AddSystem(FrameLoop::Phase::Render, [this] { ui.Layout(); });
    }
    // Films the race thumbnails the cache in the data folder lacks, before any scene shows them. A run without
    // a data folder (a screenshot on memory preferences) films them into a folder of its own, gone at exit.
    void PrepareThumbnails([[maybe_unused]] Renderer& renderer) {
#ifdef HALVANE_WITH_GAME
        std::filesystem::path root;
        if (_dataFolder.empty()) {
            // Made by mkdtemp: a fresh folder only this user can enter, so nobody can have planted links in it.
            std::error_code error;
            std::string pattern = (std::filesystem::temp_directory_path(error) / "halvane-run-XXXXXX").string();
            if (error || mkdtemp(pattern.data()) == nullptr) {
                Log::Warning("No folder for this run's race pictures in the temporary folder: the menus show "
                             "painted stand-ins");
                return;
            }
            _runCache = pattern;
            root = _runCache;
        } else {
            root = ui::TrackThumbnailCache::CacheRoot(_dataFolder);
        }
        ui::TrackThumbnailCache::Refresh(loop, renderer, root);
        ui::ShipPictureCache::Refresh(loop, renderer, root);
#endif
    }
    void OpenScene(const ProgramOptions& options) {
#ifdef HALVANE_WITH_GAME
        if (!options.race.empty()) {
            // A race picture for designers: the race scene on that track seen from the player's ship.
            ui::RaceScene::Settings race;
            race.trackName = options.race;
            race.cars = options.cars;
            race.laps = options.laps;
            race.raceAsAI = options.aiOnly;
            // A picture is taken mid-race; a race in a window counts down as the game's races do.
            race.skipCountdown = !options.screenshot.empty();
            race.timeTrial = options.timeTrial;
            if (!options.startAt.empty()) {
                std::string ignored;
                race.startAt = track::StartPlace::Parse(options.startAt, ignored);
            }
            race::RaceController& controller = ui::RaceScene::Build(race);
            // Nobody is there to confirm a lesson, and a lesson pauses the race until confirmed.
            controller.MovementTutorial = nullptr;
            controller.WeaponTutorial = nullptr;
            return;
        }
        if (_scene != game::GameSetup::kBootScene && _scene != test_scene::kName) {
            // A game screen opened directly still needs what the boot scene reads first: the game data and
            // the profile. Without game data the fault is reported and the game has asked to stop.
            game::GameManager* manager = game::GameManager::Instance();
            if (manager == nullptr || !manager->HasGameData()) {
                return;
            }
        }
#endif
        SceneManager::LoadScene(_scene);
    }
    // A --race in a window is one race: once it asks for another scene (the results' continue, the pause
    // panel's quit) the run is over, and whoever started it (the track preview) carries on.
    bool LeftTheRace(const ProgramOptions& options) const {
        return !options.race.empty() && (SceneManager::IsLoadPending() || !SceneManager::ActiveSceneName().empty());
    }
    // The exit code the game asked for, once it has.
    static std::optional<int> ExitRequested() {
#ifdef HALVANE_WITH_GAME
        return game::GameExit::RequestedCode();
#else
        return std::nullopt;
#endif
    }
    static void SaveBeforeQuit() {
#ifdef HALVANE_WITH_GAME
        game::SaveLoad::SaveBeforeQuit();
#endif
    }
    // Runs headless frames until `frames` have run or the game asks to stop, pressing what `presses` asks.
    int RunHeadless(int frames, const std::vector<std::string>& presses = {}) {
        std::vector<std::pair<ScriptedPress, PressTarget>> script;
        for (const std::string& text : presses) {
            std::string error;
            if (std::optional<ScriptedPress> press = ParsePress(text, error)) {
                script.emplace_back(*press, *PressTargetNamed(press->name));
            }
        }
        if (!script.empty()) {
            Input::InjectGamepadConnected(kScriptedPad);
        }
        for (int frame = 0; frame < frames; ++frame) {
            Input::BeginFrame(Time::kHeadlessFrameTime);
            for (const auto& [press, target] : script) {
                if (press.frame != frame && press.frame + 1 != frame) {
                    continue;
                }
                bool down = press.frame == frame;
                if (target.pad) {
                    Input::InjectGamepadButton(kScriptedPad, target.button, down);
                } else if (down) {
                    Input::InjectKeyDown(target.key);
                } else {
                    Input::InjectKeyUp(target.key);
                }
            }
            loop.RunFrame(Time::kHeadlessFrameTime);
            if (frame >= frames - kLowestInUseFrames) {
                const std::size_t inUse = MemoryInUseKb();
                _lowestInUseKb = _lowestInUseKb == 0 ? inUse : std::min(_lowestInUseKb, inUse);
            }
            if (std::optional<int> code = ExitRequested()) {
                return *code;
            }
        }
        return 0;
    }
    // The lowest "Memory in use" over the last headless run's last frames, in KB (0: not measured).
    std::size_t lowestInUseKb() const {
        return _lowestInUseKb;
    }

    World world;
    FrameLoop loop{world};
    PhysicsWorld physics{loop};
    UiSystem ui;

private:
    std::string _scene;
    std::filesystem::path _dataFolder;
    std::filesystem::path _runCache;
    std::size_t _lowestInUseKb = 0;
};

struct Display {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

// The window (or offscreen surface) with its renderer; every failure reads "OpenGL is not available".
Display OpenDisplay(const Window::Settings& settings) {
    try {
        Display display;
        display.window = Window::Open(settings);
        display.renderer = CreateGlRenderer();
        return display;
    } catch (const NoDisplayError&) {
        throw;
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string("OpenGL is not available: ") + error.what());
    }
}

} // namespace

std::optional<ScriptedPress> ParsePress(const std::string& text, std::string& error) {
    std::size_t colon = text.find(':');
    int frame = -1;
    if (colon != std::string::npos && colon > 0 && colon <= 7 && text.find_first_not_of("0123456789") == colon) {
        frame = std::stoi(text.substr(0, colon));
    }
    std::string name = colon == std::string::npos ? std::string{} : text.substr(colon + 1);
    if (frame < 0 || !PressTargetNamed(name)) {
        error = "--press \"" + text + "\": expected FRAME:NAME, such as 120:escape or 300:pad-a";
        return std::nullopt;
    }
    return ScriptedPress{frame, name};
}

namespace {

int RunHeadless(const ProgramOptions& options) {
#ifdef HALVANE_WITH_GAME
    // Nothing is drawn: the HUD paints no panels.
    ui::GlassPanels::NoPainting noPainting;
#endif
    Session session(options, AudioSystem::Device::Null, false);
    session.AddLayoutOnly();
    session.OpenScene(options);
    return session.RunHeadless(options.frames, options.presses);
}

int RunScreenshot(const ProgramOptions& options) {
    std::filesystem::path output(options.screenshot);
    std::filesystem::path folder = output.parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        return Fail("cannot write screenshot " + output.string() + ": folder " + folder.string() + " does not exist");
    }
    Font::Default();
    Session session(options, AudioSystem::Device::Null, false);

    Window::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.offscreen = true;
    Display display = OpenDisplay(settings);
    Renderer* renderer = display.renderer.get();
    // The picture has the asked size whatever the offscreen window's drawable turned out to be.
    Screen::SetSize(options.width, options.height);
    RenderTexture target(options.width, options.height);
    session.AddRenderer(*renderer, &target);
    if (options.race.empty()) {
        session.PrepareThumbnails(*renderer);
    }
    session.OpenScene(options);
    int frames = std::max(options.frames, 1);
    if (int code = session.RunHeadless(frames, options.presses); code != 0) {
        return code;
    }
    renderer->ReadPixels(target).SavePng(output);
    Log::Info("Screenshot written: {0} ({1}x{2}, {3} frames)", output.string(), options.width, options.height, frames);
    if (options.stats) {
        PrintStats(renderer->stats(), session.lowestInUseKb());
    }
    return 0;
}

int RunWindowed(const ProgramOptions& options) {
    // Before anything else starts: over SSH or in a bare terminal the run ends at once with the reason.
    Window::RequireDisplay();
    Font::Default();
    if (Time::TargetFrameRate() <= 0) {
        Time::SetTargetFrameRate(kDefaultFrameRate);
    }
    std::optional<Session> opened;
    try {
        opened.emplace(options, AudioSystem::Device::Output, true);
    } catch (const DataFolderError& error) {
        // Started from a desktop, a player sees no terminal: the refusal (another copy holds the folder) also
        // shows as a message box where there is a display to show it on.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Halvane", error.what(), nullptr);
        throw;
    }
    Session& session = *opened;
    Window::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
#ifdef HALVANE_WITH_GAME
    // The window opens at the size chosen in the settings, unless the command line names one; a size chosen on a
    // larger screen than this one's opens at one that fits (and is kept once a setting changes).
    ui::GameSettings::Resolution& stored = ui::GameSettings::Current().resolution;
    if (stored.IsSet() && !options.sizeGiven) {
        if (ui::GameSettings::Current().windowMode == ui::GameSettings::WindowMode::Windowed) {
            stored = ui::GameSettings::FitOnDesktop(stored, DesktopBeforeTheWindowOpens());
        }
        settings.width = stored.width;
        settings.height = stored.height;
    }
    // The command line's size is this run's: the stored one is not applied over it until the player chooses again.
    const std::optional<ui::GameSettings::Resolution> startResolution =
        options.sizeGiven ? std::optional(stored) : std::nullopt;
#endif
    settings.fullscreen = options.fullscreen;
    Display display = OpenDisplay(settings);
    Window* window = display.window.get();
    Renderer* renderer = display.renderer.get();
    Input::Initialise();
#ifdef HALVANE_WITH_GAME
    // The settings' window mode is always the window's: a --fullscreen start over stored windowed settings shows
    // as borderless for this run, and F11 stores what it switched to, so a later change of a volume re-applies
    // the mode the window already has instead of undoing F11.
    if (options.fullscreen && ui::GameSettings::Current().windowMode == ui::GameSettings::WindowMode::Windowed) {
        ui::GameSettings::Current().windowMode = ui::GameSettings::WindowMode::Borderless;
    }
    window->SetModeToggledHandler([](Window::Mode mode) {
        ui::GameSettings::RememberWindowMode(static_cast<ui::GameSettings::WindowMode>(mode));
    });
    OfferDisplayModes(*window);
    // The resolution is applied when it changes, not with every other setting: a window the player dragged to a
    // new size keeps it when a volume changes.
    ui::GameSettings::SetWindowApplier([window, appliedVsync = std::optional<bool>(),
                                        appliedResolution = startResolution](const ui::GameSettings& chosen) mutable {
        const ui::GameSettings::Resolution& resolution = chosen.resolution;
        bool newResolution = resolution.IsSet() && appliedResolution != resolution;
        // The display mode first, so that a switch to fullscreen comes up in it.
        if (newResolution) {
            window->SetFullscreenResolution(resolution.width, resolution.height);
        }
        window->SetMode(static_cast<Window::Mode>(chosen.windowMode));
        if (newResolution) {
            window->SetSize(resolution.width, resolution.height);
        }
        appliedResolution = resolution;
        if (appliedVsync != chosen.vsync) {
            window->SetVsync(chosen.vsync);
            appliedVsync = chosen.vsync;
        }
    });
    ui::GameSettings::Apply();
#endif
    PhysicsWorld& physics = session.physics;
    window->SetEventHandler([&physics](const SDL_Event& event) {
        Input::HandleEvent(event);
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3 && event.key.repeat == 0) {
            physics.SetDebugDrawEnabled(!physics.DebugDrawEnabled());
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            Input::ReleaseAll();
        }
    });
    session.AddRenderer(*renderer, nullptr);
    // One race needs none of the hub's pictures.
    if (options.race.empty()) {
        session.PrepareThumbnails(*renderer);
    }
    session.OpenScene(options);

    int exitCode = 0;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (int frame = 0; options.frames <= 0 || frame < options.frames; ++frame) {
        Input::BeginFrame();
        if (!window->PumpEvents()) {
            // The window closed (or the desktop session asked the game to stop): nothing the player did is lost.
            Log::Info("Window closed: quitting");
            Session::SaveBeforeQuit();
            break;
        }
        Input::SetScreenSize(window->width(), window->height());
        Uint64 now = SDL_GetPerformanceCounter();
        auto elapsed = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
        last = now;
        session.loop.RunFrame(elapsed);
        window->SwapBuffers();
        if (std::optional<int> code = Session::ExitRequested()) {
            exitCode = *code;
            break;
        }
        if (session.LeftTheRace(options)) {
            Log::Info("Race left: quitting");
            Session::SaveBeforeQuit();
            break;
        }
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
#ifdef HALVANE_WITH_GAME
    ui::GameSettings::SetWindowApplier(nullptr);
    ui::GameSettings::SetDisplayModes({}, {});
#endif
    Input::Shutdown();
    if (options.stats) {
        PrintStats(renderer->stats());
    }
    return exitCode;
}

int RunRace(const ProgramOptions& options) {
#ifdef HALVANE_WITH_GAME
    if (!options.assetsDir.empty()) {
        Resources::SetAssetsRoot(options.assetsDir);
    }
    RegisterRenderComponents();
    RegisterUiComponents();
    if (options.timeTrial) {
        if (!options.startAt.empty()) {
            std::fprintf(stderr, "halvane: --start-at in a headless run races the field, not a --time-trial\n");
            return 2;
        }
        if (!options.aiOnly) {
            std::fprintf(stderr,
                         "halvane: --time-trial in a headless run needs --ai-only: nobody holds the controls\n");
            return 2;
        }
        ui::TimeTrialRun::Options trial;
        trial.track = options.race;
        trial.laps = options.laps > 0 ? options.laps : trial.laps;
        trial.seed = options.seed;
        // Records and ghosts go to the --data-dir only: a headless run keeps nothing of the player's otherwise.
        if (!options.dataDir.empty()) {
            trial.dataFolder = DataFolder::Prepare(options.dataDir);
        }
        return ui::TimeTrialRun::RunProgram(trial, options.json);
    }
    ui::RaceSimulation::Options race;
    race.track = options.race;
    race.cars = options.cars;
    race.laps = options.laps;
    race.seed = options.seed;
    race.aiOnly = options.aiOnly;
    race.startAt = options.startAt;
    return ui::RaceSimulation::RunProgram(race, options.json);
#else
    return Fail("this build has no race scene");
#endif
}

} // namespace

int RunProgram(const ProgramOptions& options) {
    // A desktop game keeps its console for what needs the player's attention; the rest goes to the log file.
    Log::SetConsoleLevel(options.verbose ? Log::Level::Info : Log::Level::Warning);
    if (options.seed) {
        Random::Seed(*options.seed);
    }
#ifdef HALVANE_WITH_GAME
    // A place that is not one is refused before any window opens; whether the track has it, the race says.
    if (std::string problem; !options.startAt.empty() && !track::StartPlace::Parse(options.startAt, problem)) {
        std::fprintf(stderr, "halvane: --start-at %s\n", problem.c_str());
        return 2;
    }
#endif
    try {
        if (!options.race.empty() && options.headless) {
            return RunRace(options);
        }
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
