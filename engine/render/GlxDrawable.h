#pragma once

#include <optional>

struct SDL_Window;

namespace engine {

struct DrawableSize {
    int width = 0;
    int height = 0;
};

// The size of the window's drawable as the X server has it, where the window is on X and its context is GLX;
// nothing elsewhere. SDL keeps a figure of its own, which goes wrong when no window manager carries out a
// fullscreen request: SDL then reports the display's size while the window keeps its old one.
std::optional<DrawableSize> GlxDrawableSize(SDL_Window* window);

} // namespace engine
