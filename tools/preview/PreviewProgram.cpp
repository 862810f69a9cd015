/*
 * Runs the track preview from its options, either in an interactive window or as an offscreen run
 * that saves one picture and answers picks. RunPreview checks the picks and sets the assets
 * folder, then hands over to RunOffscreen or RunWindowed. Both open a window and a renderer, build
 * the track through a PreviewSession, and only then let Configure choose camera and overlays,
 * since the camera is aimed using the built track. Rejected options give exit code 2, a track that
 * cannot be shown gives 1.
 */
#include "PreviewProgram.h"

#include "PreviewSession.h"
#include "RaceLauncher.h"

#include <engine/input/Input.h>
#include <engine/log/Log.h>
#include <engine/render/RenderComponents.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>
#include <engine/resources/Resources.h>
#include <engine/time/Time.h>
#include <engine/ui/Font.h>
#include <engine/ui/UiComponents.h>

#include <SDL.h>

#include <charconv>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

namespace preview {

namespace {

using engine::Input;
using engine::KeyCode;

// Sets up what the command line asked for before the first frame; false (with the problem logged) for
// a name that is not a camera or an overlay.
bool Configure(PreviewSession& session, const PreviewOptions& options) {
    bool frameWhole = false;
    // Framing the whole track is an orbit too, so the mode alone cannot tell "frame" from "orbit";
    // `frameWhole` carries the difference.
    std::optional<PreviewCamera::Mode> mode = PreviewCamera::ModeNamed(options.camera, frameWhole);
    if (!mode) {
        engine::Log::Error("--camera {0}: expected orbit, fly, ride or frame", options.camera);
        return false;
    }
    for (const std::string& name : options.overlays) {
        PreviewOverlays::Layer layer{};
        if (!PreviewOverlays::LayerNamed(name, layer)) {
            engine::Log::Error("--overlay {0}: expected wireframe, graph, triggers or findings", name);
            return false;
        }
        session.overlays.Show(layer, true);
    }
    // "frame" needs no call here: the first good Rebuild has already framed the whole track.
    if (*mode == PreviewCamera::Mode::Orbit && !frameWhole) {
        session.camera.OrbitStart(session.track);
    } else if (*mode == PreviewCamera::Mode::Fly) {
        session.camera.SetMode(PreviewCamera::Mode::Fly, session.track);
    } else if (*mode == PreviewCamera::Mode::Ride) {
        session.camera.SetMode(PreviewCamera::Mode::Ride, session.track);
    }
    return true;
}

void Prepare() {
    engine::RegisterRenderComponents();
    engine::RegisterUiComponents();
    engine::Font::Default();
}

// Draws a set number of frames into a texture, saves what the last one left there, then answers
// the picks. A track that does not build ends the run at once, where the window would stay open
// and wait for the file to change.
int RunOffscreen(const PreviewOptions& options, std::ostream& out) {
    Prepare();
    engine::Window::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.offscreen = true;
    std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
    std::unique_ptr<engine::Renderer> renderer = engine::CreateGlRenderer();
    engine::Screen::SetSize(options.width, options.height);
    engine::RenderTexture target(options.width, options.height);

    // The session's render step keeps a reference to the renderer and a pointer to the target, so
    // both are declared before it and outlive it.
    PreviewSession session(options.track);
    session.AddRenderer(*renderer, &target);
    session.Rebuild();
    if (!session.track.HasBuild()) {
        return 1;
    }
    if (!Configure(session, options)) {
        return 2;
    }
    // A count of zero or less still draws one frame, so that there is a picture to save.
    const int frames = std::max(options.frames, 1);
    for (int frame = 0; frame < frames; ++frame) {
        // A fixed step instead of measured time: how far the view moves depends on the frame
        // count, not on the machine's speed.
        session.Frame(engine::Time::kHeadlessFrameTime, false);
    }
    renderer->ReadPixels(target).SavePng(options.screenshot);
    out << "Screenshot written: " << options.screenshot << "\n";
    // The picks use the camera as the last frame left it, so they match the saved picture.
    // RunPreview has parsed each text already, which is why the result can be dereferenced
    // unchecked.
    for (const std::string& text : options.picks) {
        // The picture's rows count from the top; the camera's from the bottom. Aim at the pixel's middle.
        const std::pair<int, int> pixel = *ParsePixel(text);
        const float x = static_cast<float>(pixel.first) + 0.5f;
        // In a picture 720 high, row 0 becomes 719.5 and row 719 becomes 0.5.
        const float y = static_cast<float>(options.height - pixel.second) - 0.5f;
        out << "pick " << text << ": " << session.Pick(x, y) << "\n";
    }
    return 0;
}

// Runs the preview until the window closes or Escape is pressed. A failed first build does not end
// it: Frame builds again when a watched file changes.
int RunWindowed(const PreviewOptions& options) {
    engine::Window::RequireDisplay();
    Prepare();
    engine::Window::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
    std::unique_ptr<engine::Renderer> renderer = engine::CreateGlRenderer();
    Input::Initialise();
    window->SetEventHandler([](const SDL_Event& event) { Input::HandleEvent(event); });

    PreviewSession session(options.track);
    session.AddRenderer(*renderer, nullptr);
    session.Rebuild();
    if (!Configure(session, options)) {
        Input::Shutdown();
        return 2;
    }
    RaceLauncher race;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (bool racing = false;;) {
        Input::BeginFrame();
        // BeginFrame has to come before this, as pumping feeds the new events to Input through the
        // handler set above. It also runs while a race is on, so the window can still be closed
        // then.
        if (!window->PumpEvents() || Input::GetKeyDown(KeyCode::Escape)) {
            break;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const auto elapsed = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
        // Moved on before the race check, so the time spent racing does not reach the camera as
        // one huge step afterwards.
        last = now;
        if (race.Running()) {
            // The race has the designer's attention; the preview idles until its window closes.
            racing = true;
            SDL_Delay(50);
            continue;
        }
        // True only on the first pass after a race was seen running, so its outcome is reported
        // once.
        if (racing) {
            racing = false;
            // A race that could not start (a place no longer on the track) says why on the console.
            session.hud.SetPick(race.lastExitCode() == 0
                                    ? std::string("Back from the race")
                                    : "The race stopped with exit code " + std::to_string(race.lastExitCode()) +
                                          ": the console says why");
        }
        // Read again each frame, so a resized window changes the picture and the mouse range
        // together.
        engine::Screen::SetSize(window->width(), window->height());
        Input::SetScreenSize(window->width(), window->height());
        session.HandleKeys(race, options.game);
        session.Frame(elapsed, true);
        window->SwapBuffers();
    }
    Input::Shutdown();
    return session.track.HasBuild() ? 0 : 1;
}

} // namespace

// Reads the number before the comma, then requires the second to use up the rest of the text:
// "12,34" gives (12,34), while "12", "12,34px" and "-1,5" give nothing. Spaces before a number are
// refused too, as from_chars does not skip them.
std::optional<std::pair<int, int>> ParsePixel(const std::string& text) {
    // Whole numbers only, each within an int: "4294967297,5" is not pixel (1,5).
    const char* const end = text.data() + text.size();
    int x = -1;
    int y = -1;
    auto [afterX, xError] = std::from_chars(text.data(), end, x);
    // The test against `end` comes first, so that text stopping after one number is not read past
    // its end.
    if (xError != std::errc{} || afterX == end || *afterX != ',') {
        return std::nullopt;
    }
    auto [afterY, yError] = std::from_chars(afterX + 1, end, y);
    if (yError != std::errc{} || afterY != end || x < 0 || y < 0) {
        return std::nullopt;
    }
    return std::pair{x, y};
}

int RunPreview(const PreviewOptions& options, std::ostream& out) {
    // The track builder reports every step it takes; a designer's console keeps what needs their attention.
    engine::Log::SetConsoleLevel(options.verbose ? engine::Log::Level::Info : engine::Log::Level::Warning);
    for (const std::string& pick : options.picks) {
        const std::optional<std::pair<int, int>> pixel = ParsePixel(pick);
        if (!pixel) {
            engine::Log::Error("--pick {0}: expected X,Y (pixels from the top-left of the picture)", pick);
            return 2;
        }
        // Pixels count from 0: at 1280x720 the last one is "1279,719", and "1280,0" is refused.
        if (pixel->first >= options.width || pixel->second >= options.height) {
            engine::Log::Error("--pick {0}: outside the {1}x{2} picture", pick, options.width, options.height);
            return 2;
        }
    }
    // Set before either run starts, because building the track already looks up its baked files.
    if (const std::filesystem::path assets = RaceLauncher::AssetsFolderOf(options.track); !assets.empty()) {
        // The baked files a track names are found beside it, in its own assets folder.
        engine::Resources::SetAssetsRoot(assets);
    }
    // Exceptions from either run, whether from opening the window or from building the track, end
    // here as a logged error and exit code 1.
    try {
        return options.screenshot.empty() ? RunWindowed(options) : RunOffscreen(options, out);
    } catch (const std::exception& error) {
        engine::Log::Error("{0}: cannot show the track: {1}", options.track, error.what());
        return 1;
    }
}

} // namespace preview
