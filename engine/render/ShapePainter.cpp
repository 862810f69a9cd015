#include <engine/math/Mathf.h>
#include <engine/render/ShapePainter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

ShapePainter::ShapePainter(int width, int height)
    : _width(std::max(width, 1)), _height(std::max(height, 1)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), Color::Clear()) {}

void ShapePainter::Fill(const Distance& distance, const Shade& shade) {
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            float px = static_cast<float>(x) + 0.5f;
            float py = static_cast<float>(y) + 0.5f;
            float coverage = Mathf::Clamp01(0.5f - distance(px, py));
            if (coverage <= 0.0f) {
                continue;
            }
            Color source = shade(px, py);
            source.a *= coverage;
            Blend(x, y, source);
        }
    }
}

void ShapePainter::Fill(const Distance& distance, Color color) {
    Fill(distance, [color](float, float) { return color; });
}

void ShapePainter::Halo(const Distance& distance, Color color, float reach) {
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float t = 1.0f - Mathf::Clamp01(std::max(d, 0.0f) / reach);
            if (t > 0.0f) {
                Color source = color;
                source.a *= t * t;
                Blend(x, y, source);
            }
        }
    }
}

std::shared_ptr<Texture> ShapePainter::Finish() const {
    auto texture = std::make_shared<Texture>(_width, _height);
    std::vector<std::uint8_t> rgba(_pixels.size() * 4);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    for (std::size_t i = 0; i < _pixels.size(); ++i) {
        const Color& c = _pixels[i];
        float a = c.a;
        rgba[i * 4 + 0] = byte(a > 0.0f ? c.r / a : 0.0f);
        rgba[i * 4 + 1] = byte(a > 0.0f ? c.g / a : 0.0f);
        rgba[i * 4 + 2] = byte(a > 0.0f ? c.b / a : 0.0f);
        rgba[i * 4 + 3] = byte(a);
    }
    texture->SetPixels(_width, _height, std::move(rgba));
    texture->wrapMode = Texture::WrapMode::Clamp;
    return texture;
}

// Premultiplied "over".
void ShapePainter::Blend(int x, int y, Color source) {
    Color& target =
        _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)];
    float keep = 1.0f - source.a;
    target.r = source.r * source.a + target.r * keep;
    target.g = source.g * source.a + target.g * keep;
    target.b = source.b * source.a + target.b * keep;
    target.a = source.a + target.a * keep;
}

namespace shapes {

float RoundRect(float x, float y, float cx, float cy, float halfWidth, float halfHeight, float radius) {
    float qx = std::abs(x - cx) - (halfWidth - radius);
    float qy = std::abs(y - cy) - (halfHeight - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float Segment(float x, float y, Vector2 a, Vector2 b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared > 0.0f ? Mathf::Clamp01(((x - a.x) * dx + (y - a.y) * dy) / lengthSquared) : 0.0f;
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

float Polygon(float x, float y, const std::vector<Vector2>& points) {
    if (points.empty()) {
        return 1e9f;
    }
    float best = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        best = std::min(best, Segment(x, y, points[j], points[i]));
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
