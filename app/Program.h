#pragma once

#include <string>

namespace halvane {

// What the command line asked for.
struct ProgramOptions {
    bool headless = false;
    // 0: run until the window closes (headless: no frames).
    int frames = 0;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Render offscreen and write the last frame here as PNG.
    std::string screenshot;
    // Scene to open; empty: the default scene.
    std::string scene;
};

// Runs the game as asked; the exit code (1 with one error line on stderr when it cannot).
int RunProgram(const ProgramOptions& options);

} // namespace halvane
