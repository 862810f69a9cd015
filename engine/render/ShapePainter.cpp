/*
 * Supplies the signed distances that Fill and Halo turn into coverage, and converts the painted
 * canvas into a texture. Painting accumulates premultiplied colours; Finish divides the alpha out
 * again and leaves the canvas unchanged, so painting can go on afterwards.
 */
#include <engine/math/Mathf.h>
#include <engine/render/ShapePainter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

ShapePainter::ShapePainter(int width, int height)
    : _width(std::max(width, 1)), _height(std::max(height, 1)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), Color::Clear()) {}

std::shared_ptr<Texture> ShapePainter::Finish() const {
    auto texture = std::make_shared<Texture>(_width, _height);
    std::vector<std::uint8_t> rgba(_pixels.size() * 4);
    // Rounds half up, as lround does for these non-negative values, without its library call per channel.
    auto byte = [](float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    for (std::size_t i = 0; i < _pixels.size(); ++i) {
        const Color& c = _pixels[i];
        float a = c.a;
        // Undoes the premultiplication: red 0.25 at alpha 0.5 becomes 0.5, stored as 128. Fully
        // transparent pixels become zero instead of dividing by zero.
        float unpremultiply = a > 0.0f ? 1.0f / a : 0.0f;
        rgba[i * 4 + 0] = byte(c.r * unpremultiply);
        rgba[i * 4 + 1] = byte(c.g * unpremultiply);
        rgba[i * 4 + 2] = byte(c.b * unpremultiply);
        rgba[i * 4 + 3] = byte(a);
    }
    texture->SetPixels(_width, _height, std::move(rgba));
    texture->wrapMode = Texture::WrapMode::Clamp;
    return texture;
}

namespace shapes {

// Measures to the rectangle shrunk by the radius, then subtracts the radius. For half sizes 10 and
// 5 and radius 2, a point 12 right of the centre has qx = 4 and qy = -3, giving 4 - 2 = 2 outside;
// the centre gives -3 - 2 = -5.
float RoundRect(float x, float y, float cx, float cy, float halfWidth, float halfHeight, float radius) {
    float qx = std::abs(x - cx) - (halfWidth - radius);
    float qy = std::abs(y - cy) - (halfHeight - radius);
    float ox = std::max(qx, 0.0f);
    float oy = std::max(qy, 0.0f);
    float outside = std::sqrt(ox * ox + oy * oy);
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(float x, float y, float cx, float cy, float radius) {
    float dx = x - cx;
    float dy = y - cy;
    return std::sqrt(dx * dx + dy * dy) - radius;
}

float Segment(float x, float y, Vector2 a, Vector2 b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float lengthSquared = dx * dx + dy * dy;
    // Clamping keeps the nearest point between the ends; when a and b coincide, the result is the
    // distance to a.
    float t = lengthSquared > 0.0f ? Mathf::Clamp01(((x - a.x) * dx + (y - a.y) * dy) / lengthSquared) : 0.0f;
    float ex = x - (a.x + t * dx);
    float ey = y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

float Polygon(float x, float y, const std::vector<Vector2>& points) {
    if (points.empty()) {
        // Far enough away that Fill finds no coverage and paints nothing.
        return 1e9f;
    }
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        best = std::min(best, Segment(x, y, points[j], points[i]));
        // Each edge crossed to the right of the point flips inside. Horizontal edges fail the
        // first test, which also keeps the division below from having a zero divisor.
        if ((points[i].y > y) != (points[j].y > y) &&
            x < (points[j].x - points[i].x) * (y - points[i].y) / (points[j].y - points[i].y) + points[i].x) {
            inside = !inside;
        }
    }
    return inside ? -best : best;
}

float Polyline(float x, float y, const std::vector<Vector2>& points, float halfWidth) {
    if (points.empty()) {
        return 1e9f;
    }
    float best = 1e9f;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        best = std::min(best, Segment(x, y, points[j], points[i]));
    }
    return best - halfWidth;
}

} // namespace shapes

} // namespace engine
