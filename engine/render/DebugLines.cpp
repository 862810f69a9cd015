/*
 * Holds one shared list of lines, which DrawLine fills while drawing is enabled and EndFrame ages.
 */
#include <engine/render/DebugLines.h>

#include <algorithm>

namespace engine {

namespace {
std::vector<DebugLines::Line> gLines;
bool gEnabled = true;
} // namespace

void DebugLines::DrawLine(const Vector3& from, const Vector3& to, Color color, float duration) {
    if (gEnabled) {
        gLines.push_back({from, to, color, duration});
    }
}

const std::vector<DebugLines::Line>& DebugLines::Lines() {
    return gLines;
}

void DebugLines::EndFrame(float unscaledSeconds) {
    // Time is taken off before the test, so a duration of 0 goes at the first EndFrame, and 0.05
    // at 0.02 a frame goes at the third.
    std::erase_if(gLines, [unscaledSeconds](Line& line) {
        line.duration -= unscaledSeconds;
        return line.duration <= 0.0f;
    });
}

void DebugLines::Clear() {
    gLines.clear();
}

void DebugLines::SetEnabled(bool enabled) {
    gEnabled = enabled;
    if (!enabled) {
        gLines.clear();
    }
}

} // namespace engine
