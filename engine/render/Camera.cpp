/*
 * Keeps a list of the live cameras in construction order and converts points between the world and
 * one camera's viewport and screen. The conversions share the pixel rectangle, cut from the
 * target's size by `rect`, and the tangent of half the vertical field of view. World to screen
 * passes through the viewport; screen to world undoes the same steps from the pixel and its depth.
 */
#include <engine/core/GameObject.h>
#include <engine/render/Camera.h>
#include <engine/render/RenderComponents.h>
#include <engine/render/Screen.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

} // namespace

Camera::Camera() {
    RegisterRenderComponents();
    Registry().push_back(this);
}

Camera::~Camera() {
    std::erase(Registry(), this);
}

const std::vector<Camera*>& Camera::All() {
    return Registry();
}

// When several cameras qualify, the one constructed first wins. Templates are passed over even
// when tagged.
Camera* Camera::main() {
    for (Camera* camera : Registry()) {
        if (camera->IsActiveAndEnabled() && !camera->gameObject().IsTemplate() &&
            camera->gameObject().CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

int Camera::targetWidth() const {
    return targetTexture != nullptr ? targetTexture->width() : Screen::width();
}
int Camera::targetHeight() const {
    return targetTexture != nullptr ? targetTexture->height() : Screen::height();
}

PixelRect Camera::pixelRect() const {
    auto w = static_cast<float>(targetWidth());
    auto h = static_cast<float>(targetHeight());
    // Both edges are clamped, so a rectangle that sticks out is cut rather than shifted: x = -0.25
    // with width 0.5 covers 0 to 0.25.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f);
    float y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    PixelRect pixels;
    pixels.x = static_cast<int>(std::lround(x0 * w));
    pixels.y = static_cast<int>(std::lround(y0 * h));
    // The edges are rounded, not the size, so rectangles sharing an edge neither overlap nor leave
    // a gap: on 101 pixels two halves meet at 51 and are 51 and 50 wide. A negative width ends as
    // 0.
    pixels.width = std::max(static_cast<int>(std::lround(x1 * w)) - pixels.x, 0);
    pixels.height = std::max(static_cast<int>(std::lround(y1 * h)) - pixels.y, 0);
    return pixels;
}

float Camera::aspect() const {
    PixelRect pixels = pixelRect();
    return pixels.height > 0 ? static_cast<float>(pixels.width) / static_cast<float>(pixels.height) : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = gameObject().transform();
    Vector3 local = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
    float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // A point in the camera's own plane has no projection; the centre stands in for a division by
    // almost zero.
    if (std::fabs(local.z) < 1e-6f) {
        return {0.5f, 0.5f, local.z};
    }
    // With a 90 degree field of view (tanHalf 1) and aspect 2, local (2, 1, 4) gives 0.25 on both
    // axes, so viewport (0.625, 0.625). Behind the camera the negative z mirrors x and y, so check
    // z before using them.
    float ndcX = local.x / (local.z * tanHalf * aspect());
    float ndcY = local.y / (local.z * tanHalf);
    return {(ndcX + 1.0f) * 0.5f, (ndcY + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 viewport = WorldToViewportPoint(world);
    PixelRect pixels = pixelRect();
    return {static_cast<float>(pixels.x) + viewport.x * static_cast<float>(pixels.width),
            static_cast<float>(pixels.y) + viewport.y * static_cast<float>(pixels.height), viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    PixelRect pixels = pixelRect();
    float ndcX = pixels.width > 0
                     ? (screen.x - static_cast<float>(pixels.x)) / static_cast<float>(pixels.width) * 2.0f - 1.0f
                     : 0.0f;
    float ndcY = pixels.height > 0
                     ? (screen.y - static_cast<float>(pixels.y)) / static_cast<float>(pixels.height) * 2.0f - 1.0f
                     : 0.0f;
    float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    Vector3 local{ndcX * screen.z * tanHalf * aspect(), ndcY * screen.z * tanHalf, screen.z};
    const Transform& t = gameObject().transform();
    return t.Position() + t.Rotation() * local;
}

} // namespace engine
