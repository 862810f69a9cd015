#pragma once

#include <engine/render/Renderer.h>
#include <engine/render/Window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace halvane::test_support {

// The offscreen OpenGL context that picture tests draw with: opened once per test program on first use,
// or the reason this machine has none (those tests then skip rather than fail). Pictures go to render
// textures of the size each test asks for, so the context's own size does not matter.
class OffscreenGl {
public:
    // Null where this machine has no OpenGL.
    static engine::Renderer* Renderer() { return Instance()._renderer.get(); }
    static const std::string& Unavailable() { return Instance()._unavailable; }
    // Where a test keeps a picture for people to look at: HALVANE_SCREENSHOT_DIR, else the test's
    // temporary folder.
    static std::string PicturePath(const std::string& fileName) {
        const char* folder = std::getenv("HALVANE_SCREENSHOT_DIR");
        return (folder != nullptr ? std::string(folder) + "/" : ::testing::TempDir()) + fileName;
    }

private:
    OffscreenGl() {
        try {
            engine::Window::Settings settings;
            settings.width = 640;
            settings.height = 360;
            settings.offscreen = true;
            _window = engine::Window::Open(settings);
            _renderer = engine::CreateGlRenderer();
        } catch (const std::exception& error) {
            _renderer.reset();
            _unavailable = std::string("OpenGL is not available here: ") + error.what();
        }
    }
    static OffscreenGl& Instance() {
        static OffscreenGl context;
        return context;
    }

    // Declared first so that the renderer goes before its window.
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::Renderer> _renderer;
    std::string _unavailable;
};

} // namespace halvane::test_support
