#pragma once

#include <engine/math/Color.h>
#include <engine/math/Vector2.h>
#include <engine/render/Texture.h>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A small software painter for interface pictures drawn in code: shapes are given as signed distances in
// pixels (negative inside), anti-aliased over one pixel and laid over each other. Pixel (0, 0) is the
// bottom-left corner, as in Texture.
class ShapePainter {
public:
    using Distance = std::function<float(float x, float y)>;
    using Shade = std::function<Color(float x, float y)>;

    ShapePainter(int width, int height);

    void Fill(const Distance& distance, const Shade& shade);
    void Fill(const Distance& distance, Color color);
    // A glow: alpha by a 0…1 falloff of the distance outside the shape, over `reach` pixels.
    void Halo(const Distance& distance, Color color, float reach);

    // The picture as a clamped texture with straight (not premultiplied) alpha, as the sprite shader expects.
    std::shared_ptr<Texture> Finish() const;

    int width() const { return _width; }
    int height() const { return _height; }

private:
    void Blend(int x, int y, Color source);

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
