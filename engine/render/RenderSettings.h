#pragma once

#include <engine/math/Color.h>
#include <engine/math/Vector3.h>

namespace engine {

// The scene-wide look: the sky gradient behind everything, the fog that fades distant geometry into
// the horizon colour, and the light that shades lit facets.
struct RenderSettings {
    Color skyTopColor{0.02f, 0.02f, 0.08f, 1.0f};
    Color skyHorizonColor{0.16f, 0.07f, 0.28f, 1.0f};
    Color groundColor{0.03f, 0.02f, 0.05f, 1.0f};
    bool fog = true;
    // Linear fog between these distances from the camera, in world units.
    float fogStartDistance = 150.0f;
    float fogEndDistance = 900.0f;
    Color ambientLight{0.35f, 0.33f, 0.45f, 1.0f};
    // Direction the sunlight travels (towards the ground).
    Vector3 sunDirection{0.35f, -0.8f, 0.45f};
    Color sunColor{0.85f, 0.82f, 0.78f, 1.0f};

    static RenderSettings& Current();
};

} // namespace engine
