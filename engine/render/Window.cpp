/*
 * Opens an SDL window with an OpenGL 3.3 core context and keeps its size and mode in step with the
 * static state in Screen. Open starts the video subsystem, makes the window, then the context, and
 * publishes the first size. After that the caller is expected to run PumpEvents regularly, because
 * resize events are what lead to RefreshSize, which rewrites _width, _height and Screen together.
 * Mode changes, from F11 or from callers, go through SetMode, which updates the stored mode only
 * once SDL has accepted the switch. Offscreen windows skip mode, vsync and display-mode changes.
 */
#include <engine/log/Log.h>
#include <engine/render/GlxDrawable.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// A variable set to an empty string counts as unset, so DISPLAY="" is treated like no DISPLAY at
// all.
bool EnvironmentHas(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// SDL falls back to drivers that draw nowhere when it finds no display; a window there would run unseen forever.
// Asked for by name they are what the caller wants.
void RefuseInvisibleDriver() {
    // Needs the video subsystem running, since SDL names no current driver before that. It gives
    // back the caller's subsystem reference before throwing, so callers must not quit it again on
    // that path.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver != nullptr ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !EnvironmentHas("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw NoDisplayError("no display: the video system found none to open a window on (DISPLAY and "
                             "WAYLAND_DISPLAY name no reachable display; --headless and --screenshot need none)");
    }
}

} // namespace

void Window::RequireDisplay() {
    // SDL_VIDEODRIVER alone is enough to pass: a run that names "dummy" needs neither display
    // variable, and RefuseInvisibleDriver lets it through as well.
    if (!EnvironmentHas("SDL_VIDEODRIVER") && !EnvironmentHas("DISPLAY") && !EnvironmentHas("WAYLAND_DISPLAY")) {
        throw NoDisplayError("no display: neither DISPLAY nor WAYLAND_DISPLAY is set (--headless and --screenshot "
                             "need none)");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw NoDisplayError(std::string("no display: the video system cannot start: ") + SDL_GetError());
    }
    RefuseInvisibleDriver();
    // Drops the reference taken for this probe, so Open later starts the video system itself and
    // its offscreen driver hint can still take effect.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Window> Window::Open(const Settings& settings) {
    if (settings.offscreen) {
        // Must be chosen before the video subsystem starts.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string reason = std::string("cannot start the video system: ") + SDL_GetError();
        if (!settings.offscreen) {
            throw NoDisplayError("no display: " + reason);
        }
        throw std::runtime_error(reason);
    }
    // An offscreen window has just asked for the invisible driver through the hint, not the
    // environment, so the check would wrongly reject it.
    if (!settings.offscreen) {
        RefuseInvisibleDriver();
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Window> window(new Window());
    window->_offscreen = settings.offscreen;
    // Without high-DPI drawables, window and pixel coordinates agree, so pointer positions map 1:1 to the UI.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (settings.offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    } else if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.width, settings.height, flags);
    if (window->_window == nullptr) {
        // The message is copied before any cleanup, because later SDL calls may overwrite the text
        // SDL_GetError points to.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + reason);
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (window->_context == nullptr) {
        std::string reason = SDL_GetError();
        SDL_DestroyWindow(window->_window);
        window->_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("no OpenGL 3.3 context: " + reason);
    }
    SDL_GL_MakeCurrent(window->_window, window->_context);
    if (!settings.offscreen) {
        // Adaptive vsync first (tears rather than halving the rate on a late frame), then plain vsync.
        if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
            SDL_GL_SetSwapInterval(1);
        } else if (!settings.vsync) {
            SDL_GL_SetSwapInterval(0);
        }
        // A race is played without touching anything for minutes: the display must not sleep.
        SDL_DisableScreenSaver();
    }
    // Offscreen wins over a fullscreen request. Starting in fullscreen leaves _windowedWidth and
    // _windowedHeight at 0, which SetMode reads as no size to restore.
    window->_fullscreen = settings.fullscreen && !settings.offscreen;
    window->_mode = window->_fullscreen ? Mode::Borderless : Mode::Windowed;
    Screen::SetFullScreenFlag(window->_fullscreen);
    window->RefreshSize();
    return window;
}

// The context is deleted before the window it draws to, and the video subsystem that owns both is
// released last.
Window::~Window() {
    if (_context != nullptr) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL's answer is the fallback; when GlxDrawableSize returns a size it replaces both numbers.
// Screen is told last, so it receives the same values that width() and height() return.
void Window::RefreshSize() {
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    if (std::optional<DrawableSize> real = GlxDrawableSize(_window)) {
        _width = real->width;
        _height = real->height;
    }
    Screen::SetSize(_width, _height);
}

void Window::SetMode(Mode mode) {
    if (_offscreen || mode == _mode) {
        return;
    }
    bool fullscreen = mode != Mode::Windowed;
    // The size is saved only on the way out of windowed mode. Going 1280x720 windowed, borderless,
    // fullscreen, windowed stores 1280x720 at the first step, keeps it through the second and
    // restores it at the third; saving at every step would store the display's size instead.
    if (fullscreen && !_fullscreen) {
        SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
    }
    Uint32 flags = 0;
    if (mode == Mode::Fullscreen) {
        flags = SDL_WINDOW_FULLSCREEN;
    } else if (mode == Mode::Borderless) {
        flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // On failure _mode, _fullscreen and Screen's flag keep their old values, so they still
    // describe the real window. PumpEvents relies on the unchanged _mode to see that nothing was
    // switched.
    if (SDL_SetWindowFullscreen(_window, flags) != 0) {
        Log::Warning("Fullscreen switch failed: {0}", SDL_GetError());
        return;
    }
    _mode = mode;
    if (!fullscreen && _windowedWidth > 0 && _windowedHeight > 0) {
        // Back to the size the player had. Without a window manager SDL would otherwise go on reporting the
        // display's size for a window that never changed.
        SDL_SetWindowSize(_window, _windowedWidth, _windowedHeight);
    }
    _fullscreen = fullscreen;
    Screen::SetFullScreenFlag(fullscreen);
    RefreshSize();
    Log::Info("Window {0}: {1}x{2}",
              mode == Mode::Fullscreen   ? "fullscreen"
              : mode == Mode::Borderless ? "borderless"
                                         : "windowed",
              _width, _height);
}

// The swap interval belongs to the current OpenGL context, so call this on the thread where the
// window's context is current.
void Window::SetVsync(bool vsync) {
    if (_offscreen) {
        return;
    }
    // Adaptive vsync where the driver has it, else plain.
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    } else if (!vsync) {
        SDL_GL_SetSwapInterval(0);
    }
}

std::vector<Window::PixelSize> Window::DisplayModes() const {
    std::vector<PixelSize> sizes;
    if (_offscreen) {
        return sizes;
    }
    int display = SDL_GetWindowDisplayIndex(_window);
    // With no display, or a negative count from a failed query, the loop does not run and the list
    // comes back empty.
    int count = display >= 0 ? SDL_GetNumDisplayModes(display) : 0;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) != 0) {
            continue;
        }
        // One entry per size: the refresh rates of a size are the display's business.
        PixelSize size{mode.w, mode.h};
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) {
            sizes.push_back(size);
        }
    }
    return sizes;
}

Window::PixelSize Window::DesktopSize() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(_window);
    // If the display cannot be queried, the window's own drawable size stands in.
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        return {_width, _height};
    }
    return {mode.w, mode.h};
}

void Window::SetFullscreenResolution(int width, int height) {
    if (_offscreen || width <= 0 || height <= 0) {
        return;
    }
    // Refresh rate and pixel format stay zero, which SDL takes as no wish and fills from the
    // desktop mode. SDL returns null when every mode is smaller than the size asked for.
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetClosestDisplayMode(display, &wanted, &closest) == nullptr) {
        Log::Warning("No display mode near {0}x{1}: {2}", width, height, SDL_GetError());
        return;
    }
    // SDL remembers this mode for the window but uses it only in real fullscreen, so in windowed
    // or borderless mode nothing visible changes and no refresh is needed.
    if (SDL_SetWindowDisplayMode(_window, &closest) != 0) {
        Log::Warning("Display mode {0}x{1} refused: {2}", closest.w, closest.h, SDL_GetError());
        return;
    }
    if (_mode == Mode::Fullscreen) {
        RefreshSize();
        Log::Info("Fullscreen display mode: {0}x{1}", _width, _height);
    }
}

void Window::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // Only remembered here: SetMode applies it on the return to windowed mode, replacing the size
    // saved on entering fullscreen.
    if (_fullscreen) {
        _windowedWidth = width;
        _windowedHeight = height;
        return;
    }
    SDL_SetWindowSize(_window, width, height);
    KeepOnDisplay(width, height);
}

Window::Position Window::position() const {
    Position where;
    SDL_GetWindowPosition(_window, &where.x, &where.y);
    return where;
}

void Window::KeepOnDisplay(int width, int height) {
    // A window grows from its top-left corner: a size chosen in the settings could run it off the screen with the
    // card's DONE half hidden. Such a window is centred on its display instead; one that fits stays put.
    const int display = SDL_GetWindowDisplayIndex(_window);
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        return;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(_window, &x, &y);
    // The usable area excludes panels and may start away from 0,0 on a second display, hence the
    // added origin. With a 1920x1040 area at 0,0, a 1280x720 window at x 900 ends at 2180, past
    // 1920, and is centred; at x 600 it ends at 1880 and stays.
    if (x < usable.x || y < usable.y || x + width > usable.x + usable.w || y + height > usable.y + usable.h) {
        SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
}

bool Window::PumpEvents() {
    bool keepRunning = true;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (_handler) {
            _handler(event);
        }
        switch (event.type) {
        case SDL_QUIT:
            // The loop goes on after a quit, so events queued behind it still reach the handler,
            // and no later event sets the result back to true.
            keepRunning = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
                RefreshSize();
                Log::Info("Window resized: {0}x{1}", _width, _height);
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are ignored, or holding F11 would flip the mode over and over. From
            // either fullscreen mode F11 leads to windowed, and from windowed to borderless.
            if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
                Mode before = _mode;
                SetFullscreen(!_fullscreen);
                // SetMode may do nothing, offscreen or when SDL refuses, so the handler is told
                // only of a real change.
                if (_mode != before && _modeToggled) {
                    _modeToggled(_mode);
                }
            }
            break;
        default:
            break;
        }
    }
    return keepRunning;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(_window);
}

} // namespace engine
