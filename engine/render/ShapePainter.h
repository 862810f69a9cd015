#pragma once

#include <engine/math/Color.h>
#include <engine/math/Mathf.h>
#include <engine/math/Vector2.h>
#include <engine/render/Texture.h>

#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A small software painter for interface pictures drawn in code: shapes are given as signed distances in
// pixels (negative inside), anti-aliased over one pixel and laid over each other. Pixel (0, 0) is the
// bottom-left corner, as in Texture.
class ShapePainter {
public:
    ShapePainter(int width, int height);

    // Inlined per pixel: a picture is hundreds of thousands of calls to its distance and shade.
    template <class DistanceFn, class ShadeFn>
    requires std::invocable<ShadeFn&, float, float>
    void Fill(DistanceFn&& distance, ShadeFn&& shade) {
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
    template <class DistanceFn>
    void Fill(DistanceFn&& distance, Color color) {
        Fill(std::forward<DistanceFn>(distance), [color](float, float) { return color; });
    }
    // A glow: alpha by a 0…1 falloff of the distance outside the shape, over `reach` pixels.
    template <class DistanceFn>
    void Halo(DistanceFn&& distance, Color color, float reach) {
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                float t = 1.0f - Mathf::Clamp01((d > 0.0f ? d : 0.0f) / reach);
                if (t > 0.0f) {
                    Color source = color;
                    source.a *= t * t;
                    Blend(x, y, source);
                }
            }
        }
    }

    // The picture as a clamped texture with straight (not premultiplied) alpha, as the sprite shader expects.
    std::shared_ptr<Texture> Finish() const;

    int width() const { return _width; }
    int height() const { return _height; }

private:
    // Premultiplied "over".
    void Blend(int x, int y, Color source) {
        Color& target =
            _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)];
        float keep = 1.0f - source.a;
        target.r = source.r * source.a + target.r * keep;
        target.g = source.g * source.a + target.g * keep;
        target.b = source.b * source.a + target.b * keep;
        target.a = source.a + target.a * keep;
    }

    int _width;
    int _height;
    std::vector<Color> _pixels; // premultiplied
};

// Signed distances for the painter's shapes (negative inside).
namespace shapes {
float RoundRect(float x, float y, float cx, float cy, float halfWidth, float halfHeight, float radius);
float Circle(float x, float y, float cx, float cy, float radius);
// Unsigned distance to the segment a-b.
float Segment(float x, float y, Vector2 a, Vector2 b);
float Polygon(float x, float y, const std::vector<Vector2>& points);
// A closed line of `halfWidth` through the points.
float Polyline(float x, float y, const std::vector<Vector2>& points, float halfWidth);
} // namespace shapes

} // namespace engine
