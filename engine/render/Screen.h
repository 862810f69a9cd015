#pragma once

namespace engine {

// Size of the drawable area in pixels: the window's, or the offscreen target's. Set by the program
// that owns the window; headless runs keep the default.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static bool fullScreen();
    static void SetFullScreenFlag(bool fullScreen);
};

} // namespace engine
