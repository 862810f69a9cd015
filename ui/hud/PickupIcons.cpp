/*
 * Draws the pickup pictures from signed distance functions: a shape returns how far a point lies
 * from its edge, negative inside. Taking the smallest of several distances joins the parts into
 * one outline, which Glowing paints with its halo. Coordinates scale with the icon size, and y
 * grows upward.
 */
#include <engine/render/ShapePainter.h>
#include <ui/hud/PickupIcons.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

using engine::Color;
using engine::ShapePainter;
using engine::Vector2;
namespace shapes = engine::shapes;

Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

// Each icon is a bright core in its colour with a soft glow of the same colour around it.
template <class Shape>
std::shared_ptr<engine::Texture> Glowing(int size, const Shape& shape, Color color) {
    ShapePainter paint(size, size);
    float s = static_cast<float>(paint.width());
    // The halo goes down first so that the solid shape covers its inner part; it is given 12% of
    // the width, about 15 pixels at size 128.
    paint.Halo(shape, WithAlpha(color, 0.55f), s * 0.12f);
    paint.Fill(shape, [=](float, float y) {
        // Lit from above, as the menus' panels are.
        return Color::Lerp(color, Color::Lerp(color, Color{1.0f, 1.0f, 1.0f, color.a}, 0.55f), y / s);
    });
    return paint.Finish();
}

} // namespace

std::shared_ptr<engine::Texture> PickupIcons::Boost(int size) {
    float s = static_cast<float>(std::max(size, 1));
    // Two arms fall from the tip, and taking 0.07 of the size off their distance makes them thick
    // strokes: at 128 that is about 9 pixels to either side of the line.
    auto chevron = [s](float x, float y, float tipY) {
        Vector2 left{s * 0.24f, tipY - s * 0.22f};
        Vector2 tip{s * 0.5f, tipY};
        Vector2 right{s * 0.76f, tipY - s * 0.22f};
        return std::min(shapes::Segment(x, y, left, tip), shapes::Segment(x, y, tip, right)) - s * 0.07f;
    };
    auto shape = [=](float x, float y) { return std::min(chevron(x, y, s * 0.82f), chevron(x, y, s * 0.52f)); };
    return Glowing(size, shape, kBoostColor);
}

std::shared_ptr<engine::Texture> PickupIcons::Cannon(int size) {
    float s = static_cast<float>(std::max(size, 1));
    auto shape = [=](float x, float y) {
        float barrel = shapes::Segment(x, y, {s * 0.22f, s * 0.4f}, {s * 0.74f, s * 0.72f}) - s * 0.1f;
        float muzzle = shapes::Segment(x, y, {s * 0.7f, s * 0.82f}, {s * 0.84f, s * 0.6f}) - s * 0.05f;
        // The absolute value turns the disc into a ring, 0.045 of the size to each side of the
        // circle's edge.
        float wheel = std::abs(shapes::Circle(x, y, s * 0.4f, s * 0.3f, s * 0.14f)) - s * 0.045f;
        return std::min({barrel, muzzle, wheel});
    };
    return Glowing(size, shape, kCannonColor);
}

std::shared_ptr<engine::Texture> PickupIcons::Bomb(int size) {
    float s = static_cast<float>(std::max(size, 1));
    auto shape = [=](float x, float y) {
        float ball = shapes::Circle(x, y, s * 0.45f, s * 0.4f, s * 0.25f);
        float cap = shapes::RoundRect(x, y, s * 0.6f, s * 0.62f, s * 0.07f, s * 0.06f, s * 0.02f);
        float fuse = shapes::Segment(x, y, {s * 0.63f, s * 0.66f}, {s * 0.74f, s * 0.78f}) - s * 0.025f;
        float spark = shapes::Circle(x, y, s * 0.77f, s * 0.81f, s * 0.06f);
        return std::min({ball, cap, fuse, spark});
    };
    return Glowing(size, shape, kBombColor);
}

} // namespace ui
