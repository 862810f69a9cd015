#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace preview {

// `halvane-tools preview TRACK`: what the command line asked for.
struct PreviewOptions {
    std::string track;
    // Offscreen: draw `frames` frames and write the last one here as PNG (no window, no display needed).
    std::string screenshot;
    int frames = 1;
    // "frame" (orbit round the whole track), "orbit" (round the start), "fly" or "ride".
    std::string camera = "frame";
    // Overlays shown from the start: "wireframe", "graph", "triggers", "findings".
    std::vector<std::string> overlays;
    int width = 1280;
    int height = 720;
    // Offscreen: pixels (from the top-left of the picture) to pick after the last frame, "X,Y" each.
    std::vector<std::string> picks;
    // Windowed: the game program that R starts a race in; empty: `halvane` beside this program's build.
    std::string game;
    // Every log line on the console, not only warnings, errors and what the preview says itself.
    bool verbose = false;
};

// A "X,Y" pixel; nothing when the text is not one.
std::optional<std::pair<int, int>> ParsePixel(const std::string& text);

// Runs the preview; the exit code (0, 1 when the track never built or no display or OpenGL, 2 for a bad
// option). Pick results and the screenshot line go to `out`, problems to the log.
int RunPreview(const PreviewOptions& options, std::ostream& out);

} // namespace preview
