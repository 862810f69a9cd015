#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

// What the command line asked for.
struct ProgramOptions {
    bool headless = false;
    // 0: run until the window closes (headless: no frames).
    int frames = 0;
    int width = 1280;
    int height = 720;
    // --width or --height was given: the window takes that size over the resolution in the settings.
    bool sizeGiven = false;
    bool fullscreen = false;
    // Render offscreen and write the last frame here as PNG.
    std::string screenshot;
    // Scene to open; empty: the game's boot scene (the built-in test scene when the game is not built in).
    std::string scene;
    // Where the preferences live; empty: the player's data folder in a window, memory when headless.
    std::string dataDir;
    // Where the assets are; empty: the build's assets folder (or HALVANE_ASSETS_DIR).
    std::string assetsDir;
    // Counts as a run inside the authoring editor (start-up skips the tutorial race).
    bool dev = false;
    // Draws the outlines of the physics colliders (F3 toggles in a window).
    bool physicsLines = false;

    // A headless race on this track, with its standings printed (JSON with `json`).
    std::string race;
    // Ships and laps of that race; negative: the race's defaults.
    int cars = -1;
    int laps = -1;
    // Makes a headless run reproducible.
    std::optional<std::uint64_t> seed;
    // Every grid slot AI.
    bool aiOnly = false;
    // The --race is a time trial: the ship alone, no pickups; headless, the AI flies it and its ghost is kept.
    bool timeTrial = false;
    // "PIECE:DISTANCE": the --race starts there (the player's ship in front, the field behind it on that piece)
    // instead of on the grid; empty: the grid.
    std::string startAt;
    bool json = false;
    // Prints what the last rendered frame cost (draw calls, triangles).
    bool stats = false;
    // Every log line on the console too, not only warnings and errors (the log file always has them all).
    bool verbose = false;
    // Keys or gamepad buttons pressed in offscreen and headless runs: "FRAME:NAME" (escape, return, space, up,
    // down, left, right, a letter or digit, or pad-a, pad-b, pad-start, pad-up, pad-down, pad-left,
    // pad-right), pressed at that frame and let go at the next.
    std::vector<std::string> presses;
};

// One --press: the frame and what is pressed; an error message when the text is not one.
struct ScriptedPress {
    int frame = 0;
    std::string name;
};
std::optional<ScriptedPress> ParsePress(const std::string& text, std::string& error);

// Runs the game as asked; the exit code (1 with one error line on stderr when it cannot).
int RunProgram(const ProgramOptions& options);

} // namespace halvane
