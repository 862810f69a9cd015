#pragma once

#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/math/Vector3.h>
#include <engine/render/Texture.h>

#include <memory>
#include <vector>

namespace engine {

// A rectangle in fractions of the screen (or of the target texture), from the bottom-left corner.
struct ViewportRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    constexpr bool operator==(const ViewportRect&) const = default;
};

// Pixel rectangle from the bottom-left corner.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A perspective view from its object's transform, looking along +z with +y up. Cameras draw in
// increasing `depth`; those with a target texture draw before those that draw to the screen.
class Camera : public Component {
public:
    // Sky: the sky gradient of RenderSettings; SolidColor: backgroundColor; Depth: keeps the colour
    // below and clears depth only; Nothing: clears nothing.
    enum class ClearFlags { Sky, SolidColor, Depth, Nothing };

    Camera();
    ~Camera() override;

    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 2000.0f;
    ViewportRect rect;
    ClearFlags clearFlags = ClearFlags::Sky;
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1.0f};
    float depth = 0.0f;
    // Layers drawn, one bit per layer.
    unsigned cullingMask = ~0u;
    // Draws into this texture instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    static const std::vector<Camera*>& All();

    // Width over height of the pixel rectangle.
    float aspect() const;
    PixelRect pixelRect() const;
    int targetWidth() const;
    int targetHeight() const;

    // Pixels from the bottom-left of the target, z = distance in front of the camera (negative behind).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // (0, 0) bottom-left to (1, 1) top-right of the camera's rectangle; z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The point `screen.z` units in front of the camera under the pixel (screen.x, screen.y).
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
};

} // namespace engine
