#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine {

// The game's window with its OpenGL 3.3 core context (functions through libepoxy). Offscreen windows
// use SDL's offscreen video driver, which needs no display or X server (Mesa renders in software).
// While a window is open the screen saver stays off.
class NoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Window {
public:
    struct Settings {
        std::string title = "Halvane";
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        // Waits for the display's refresh at each swap.
        bool vsync = true;
        bool offscreen = false;
    };

    // Throws std::runtime_error with a one-line reason when no window or context can be made (NoDisplayError
    // when there is no display to put a visible window on).
    static std::unique_ptr<Window> Open(const Settings& settings);
    // Throws NoDisplayError, naming the cause, when no visible window can be opened here: no display named in
    // the environment, a video system that cannot start, or one that found only an invisible stand-in. Cheap
    // enough to run before anything else starts, so that a run over SSH fails at once.
    static void RequireDisplay();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Every SDL event goes here (input, UI pointers) before the window reacts to it itself.
    void SetEventHandler(std::function<void(const SDL_Event&)> handler) { _handler = std::move(handler); }
    // Handles pending events: resizes update Screen, F11 toggles fullscreen. False once quit is asked.
    bool PumpEvents();
    void SwapBuffers();
    // Windowed; fullscreen owning the display in its present mode; or a borderless window covering the desktop.
    enum class Mode { Windowed, Fullscreen, Borderless };
    // Leaving a fullscreen mode restores the windowed size the window had before.
    void SetMode(Mode mode);
    Mode mode() const { return _mode; }
    // Told the new mode after F11 switched it, so the game can remember the player's choice.
    void SetModeToggledHandler(std::function<void(Mode)> handler) { _modeToggled = std::move(handler); }
    // Borderless fullscreen at the desktop's resolution (F11), or back to windowed.
    void SetFullscreen(bool fullscreen) { SetMode(fullscreen ? Mode::Borderless : Mode::Windowed); }
    bool fullscreen() const { return _fullscreen; }
    // Waits for the display's refresh at each swap, or not.
    void SetVsync(bool vsync);
    struct PixelSize {
        int width = 0;
        int height = 0;
        bool operator==(const PixelSize&) const = default;
    };
    // The sizes the window's display can be switched to (each size once, as the display lists them: largest
    // first); empty offscreen.
    std::vector<PixelSize> DisplayModes() const;
    // The desktop's size on the window's display.
    PixelSize DesktopSize() const;
    // The display mode Mode::Fullscreen uses: the display's closest to this size. Applied at once while
    // fullscreen; until then the display keeps its own (the desktop's) mode.
    void SetFullscreenResolution(int width, int height);
    // The windowed size in pixels (in fullscreen: the size to come back to). Like a resize by the player, it
    // reaches width(), height() and Screen with the window's resize event, in PumpEvents.
    void SetSize(int width, int height);
    // Drawable size in pixels, as the display server has it; the UI's canvases are laid out for it.
    int width() const { return _width; }
    int height() const { return _height; }
    // Where the window's top-left corner stands on the desktop.
    struct Position {
        int x = 0;
        int y = 0;
    };
    Position position() const;
    bool offscreen() const { return _offscreen; }

private:
    Window() = default;
    void RefreshSize();
    void KeepOnDisplay(int width, int height);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::function<void(const SDL_Event&)> _handler;
    std::function<void(Mode)> _modeToggled;
    int _width = 0;
    int _height = 0;
    int _windowedWidth = 0;
    int _windowedHeight = 0;
    bool _fullscreen = false;
    Mode _mode = Mode::Windowed;
    bool _offscreen = false;
};

} // namespace engine
