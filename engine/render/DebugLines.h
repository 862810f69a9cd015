#pragma once

#include <engine/math/Color.h>
#include <engine/math/Vector3.h>

#include <vector>

namespace engine {

// Lines drawn over the scene for diagnostics (the editor debug lines of the game's components).
class DebugLines {
public:
    struct Line {
        Vector3 from;
        Vector3 to;
        Color color;
        // Seconds of unscaled time left; 0 draws it in the next frame only.
        float duration;
    };

    static void DrawLine(const Vector3& from, const Vector3& to, Color color = Color::White(), float duration = 0.0f);
    static void DrawRay(const Vector3& start, const Vector3& direction, Color color = Color::White(),
                        float duration = 0.0f) {
        DrawLine(start, start + direction, color, duration);
    }
    static const std::vector<Line>& Lines();
    // After a frame is drawn: lines whose time is up go away.
    static void EndFrame(float unscaledSeconds);
    static void Clear();
    // Off: DrawLine does nothing (the default for release runs is on; headless runs may switch it off).
    static void SetEnabled(bool enabled);
};

} // namespace engine
