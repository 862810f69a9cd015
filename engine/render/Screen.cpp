/*
 * Keeps the drawable size and full-screen flag in file-level variables shared by the static
 * accessors.
 */
#include <engine/render/Screen.h>

#include <algorithm>

namespace engine {

namespace {
int gWidth = 1280;
int gHeight = 720;
bool gFullScreen = false;
} // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}

// Sizes are raised to at least 1, so 0x0 is stored as 1x1.
void Screen::SetSize(int width, int height) {
    gWidth = std::max(width, 1);
    gHeight = std::max(height, 1);
}

bool Screen::fullScreen() {
    return gFullScreen;
}
void Screen::SetFullScreenFlag(bool fullScreen) {
    gFullScreen = fullScreen;
}

} // namespace engine
