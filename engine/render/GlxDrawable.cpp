/*
 * Reads the size of the current GLX drawable from the X server, after a chain of checks that each
 * return nothing when the window, video driver or context is not of the X11 and GLX kind.
 */
#include <engine/render/GlxDrawable.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

#include <cstring>

namespace engine {

std::optional<DrawableSize> GlxDrawableSize(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (window == nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return std::nullopt;
    }
    SDL_SysWMinfo info;
    // SDL reads this version to learn which struct layout the caller was built with, so it must be
    // set before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    // Without a GLX library epoxy would abort on the first GLX call; an EGL context has no current GLX drawable.
    if (!epoxy_has_glx(info.info.x11.display) || glXGetCurrentContext() == nullptr) {
        return std::nullopt;
    }
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (drawable == 0) {
        return std::nullopt;
    }
    unsigned int width = 0;
    unsigned int height = 0;
    glXQueryDrawable(info.info.x11.display, drawable, GLX_WIDTH, &width);
    glXQueryDrawable(info.info.x11.display, drawable, GLX_HEIGHT, &height);
    if (width == 0 || height == 0) {
        return std::nullopt;
    }
    return DrawableSize{static_cast<int>(width), static_cast<int>(height)};
}

} // namespace engine
