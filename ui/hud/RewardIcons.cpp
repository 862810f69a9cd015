/*
 * Draws the two reward pictures from distance functions that are negative inside a shape.
 * Positions and radii are fractions of the size, with y growing upwards, so the proportions hold
 * at whatever size is asked for. Later fills cover earlier ones, which makes the order of the Fill
 * calls the stacking order.
 */
#include <engine/math/Mathf.h>
#include <engine/render/ShapePainter.h>
#include <ui/hud/RewardIcons.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

namespace {
using engine::Color;
namespace shapes = engine::shapes;
} // namespace

std::shared_ptr<engine::Texture> RewardIcons::Trophy(int size) {
    engine::ShapePainter paint(size, size);
    float s = static_cast<float>(size);
    auto shade = [=](float x, float y) {
        // Brightens diagonally: 0 at the origin, 0.55 in the middle, and clamped at the far
        // corner, where 0.6 + 0.5 would give 1.1.
        float t = engine::Mathf::Clamp01((x / s) * 0.6f + (y / s) * 0.5f);
        return Color::Lerp(Color{0.85f, 0.5f, 0.05f, 1.0f}, Color{1.0f, 0.93f, 0.45f, 1.0f}, t);
    };
    // Bowl: the lower half of a circle topped by a rim.
    auto bowl = [=](float x, float y) {
        float circle = shapes::Circle(x, y, s * 0.5f, s * 0.62f, s * 0.3f);
        float top = y - s * 0.86f;
        // The larger distance keeps what lies inside both shapes: the circle reaches up to 0.92 of
        // the size, and the cut takes off what is above 0.86.
        return std::max(circle, top);
    };
    auto rim = [=](float x, float y) {
        return shapes::RoundRect(x, y, s * 0.5f, s * 0.84f, s * 0.32f, s * 0.05f, s * 0.03f);
    };
    auto handles = [=](float x, float y) {
        // The absolute distance less 0.035 turns the disc into a ring 0.07 thick around its
        // outline, in fractions of the size.
        float left = std::abs(shapes::Circle(x, y, s * 0.2f, s * 0.66f, s * 0.11f)) - s * 0.035f;
        float right = std::abs(shapes::Circle(x, y, s * 0.8f, s * 0.66f, s * 0.11f)) - s * 0.035f;
        return std::min(left, right);
    };
    auto stem = [=](float x, float y) {
        return shapes::RoundRect(x, y, s * 0.5f, s * 0.26f, s * 0.06f, s * 0.1f, s * 0.02f);
    };
    auto base = [=](float x, float y) {
        return shapes::RoundRect(x, y, s * 0.5f, s * 0.12f, s * 0.22f, s * 0.06f, s * 0.03f);
    };
    // The handles go first so that the bowl hides the parts of the rings that reach into the cup.
    paint.Fill(handles, shade);
    paint.Fill(bowl, shade);
    paint.Fill(rim, shade);
    paint.Fill(stem, shade);
    paint.Fill(base, shade);
    paint.Fill(
        [=](float x, float y) { return shapes::RoundRect(x, y, s * 0.4f, s * 0.66f, s * 0.04f, s * 0.12f, s * 0.04f); },
        Color{1.0f, 1.0f, 0.85f, 0.55f});
    return paint.Finish();
}

std::shared_ptr<engine::Texture> RewardIcons::Coin(int size) {
    engine::ShapePainter paint(size, size);
    float s = static_cast<float>(size);
    float c = s * 0.5f;
    paint.Fill([=](float x, float y) { return shapes::Circle(x, y, c, c, s * 0.46f); },
               Color{0.1f, 0.55f, 0.75f, 1.0f});
    // The smaller disc leaves a rim 0.08 of the size wide.
    paint.Fill([=](float x, float y) { return shapes::Circle(x, y, c, c, s * 0.38f); },
               [=](float x, float y) {
                   float t = engine::Mathf::Clamp01((x + y) / (2.0f * s));
                   return Color::Lerp(Color{0.05f, 0.6f, 0.85f, 1.0f}, Color{0.55f, 1.0f, 1.0f, 1.0f}, t);
               });
    // The credit mark: a diamond.
    std::vector<engine::Vector2> diamond{
        {c, c + s * 0.24f}, {c + s * 0.16f, c}, {c, c - s * 0.24f}, {c - s * 0.16f, c}};
    paint.Fill([&](float x, float y) { return shapes::Polygon(x, y, diamond); }, Color{0.02f, 0.15f, 0.3f, 0.9f});
    return paint.Finish();
}

} // namespace ui
