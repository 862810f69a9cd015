/*
 * Paints the menus' pictures from formulas instead of image files. A shape is a function giving a
 * pixel's signed distance to an edge, negative inside, with y growing upwards; a ShapePainter
 * fills it with one colour or with a colour worked out per pixel. Layers go on from back to front,
 * so the order of the calls decides what covers what, and Finish comes last to yield the texture.
 * Ship badges and track outlines get their proportions from a hash of their name, so a name gives
 * the same shape in every run, and PaintSprite chooses between these two kinds by path.
 */
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/render/ShapePainter.h>
#include <game/GameData.h>
#include <ui/hud/RewardIcons.h>
#include <ui/menus/MenuArt.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace ui {

namespace {

using engine::Color;

constexpr float kPi = std::numbers::pi_v<float>;

using Point = engine::Vector2;
using Painter = engine::ShapePainter;
namespace shapes = engine::shapes;

// A stable number from a name, so each ship and track keeps its look.
std::uint32_t Hash(std::string_view text) {
    // FNV-1a in 32 bits: xor in a byte, then multiply, with the overflow wrapping as unsigned
    // arithmetic defines. Changing a constant or the order of the two steps would reshape the
    // ships and tracks drawn from it.
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        // The cast to an unsigned byte keeps characters above 127 from being sign-extended, which
        // would make the hash depend on whether char is signed on the platform.
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash;
}

// Draws a fraction from 0 to 0.9999 in steps of 0.0001. The salt picks a different value from the
// same hash, so one name can set several proportions; reusing a salt within a picture would tie
// two of them together.
float Unit(std::uint32_t hash, int salt) {
    std::uint32_t mixed = hash ^ (static_cast<std::uint32_t>(salt) * 2654435761u);
    mixed ^= mixed >> 13;
    mixed *= 0x5bd1e995u;
    mixed ^= mixed >> 15;
    return static_cast<float>(mixed % 10000u) / 10000.0f;
}

Color Lighter(Color c, float amount) {
    return Color{c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a};
}

Color Scaled(Color c, float factor) {
    return Color{c.r * factor, c.g * factor, c.b * factor, c.a};
}

} // namespace

std::shared_ptr<engine::Texture> MenuArt::Panel(int width, int height, float radius, Color fill, Color border,
                                                float borderWidth) {
    // A layout may ask for a size of zero or less, so both sides are raised to at least one pixel,
    // and the painter's own size is used from here on.
    Painter paint(std::max(width, 1), std::max(height, 1));
    float w = static_cast<float>(paint.width());
    float h = static_cast<float>(paint.height());
    // The corners cannot be rounder than half the shorter side: a 200 by 40 panel asked for a
    // radius of 30 gets 20, which makes its ends half circles.
    float r = std::min(radius, std::min(w, h) * 0.5f);
    auto outer = [=](float x, float y) { return shapes::RoundRect(x, y, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, r); };
    paint.Fill(outer, border);
    // The inner shape is the outer one drawn in by the border's width, so what stays visible of
    // the first fill is the border. Its radius shrinks by the same width to keep the border even
    // round the corners, stopping at square ones.
    auto inner = [=](float x, float y) {
        return shapes::RoundRect(x, y, w * 0.5f, h * 0.5f, w * 0.5f - borderWidth, h * 0.5f - borderWidth,
                                 std::max(r - borderWidth, 0.0f));
    };
    paint.Fill(inner, [=](float, float y) {
        // Lit from above: the top of a panel is a little lighter.
        float t = y / h;
        // From bottom to top, a fill channel of 0.5 runs from 0.425 to 0.53.
        return Color::Lerp(Scaled(fill, 0.85f), Lighter(fill, 0.06f), t);
    });
    return paint.Finish();
}

std::shared_ptr<engine::Texture> MenuArt::Disc(int size, Color fill, Color ring, float ringWidth) {
    Painter paint(size, size);
    float c = static_cast<float>(size) * 0.5f;
    // The full disc is painted in the ring's colour, one pixel short of the picture's edge, and
    // the fill covers its middle. At size 64 with a ring of 3, the radii are 31 and 28.
    paint.Fill([=](float x, float y) { return shapes::Circle(x, y, c, c, c - 1.0f); }, ring);
    paint.Fill([=](float x, float y) { return shapes::Circle(x, y, c, c, c - 1.0f - ringWidth); }, fill);
    return paint.Finish();
}

std::shared_ptr<engine::Texture> MenuArt::Trophy(int size) {
    return RewardIcons::Trophy(size);
}

std::shared_ptr<engine::Texture> MenuArt::Coin(int size) {
    return RewardIcons::Coin(size);
}

std::shared_ptr<engine::Texture> MenuArt::Lock(int size) {
    Painter paint(size, size);
    float s = static_cast<float>(size);
    auto shackle = [=](float x, float y) {
        // Taking the absolute distance to a circle and subtracting a half thickness turns the disc
        // into a band, here 0.12 of the size thick. The max below then cuts it off under
        // mid-height, leaving the arch.
        float ring = std::abs(shapes::Circle(x, y, s * 0.5f, s * 0.58f, s * 0.2f)) - s * 0.06f;
        return std::max(ring, s * 0.5f - y);
    };
    auto legs = [=](float x, float y) {
        // The smaller of two distances joins two shapes. The legs stand at 0.3 and 0.7, right
        // under the arch's band, whose radius is 0.2 around 0.5, and reach down to 0.4.
        return std::min(shapes::RoundRect(x, y, s * 0.3f, s * 0.5f, s * 0.06f, s * 0.1f, 0.0f),
                        shapes::RoundRect(x, y, s * 0.7f, s * 0.5f, s * 0.06f, s * 0.1f, 0.0f));
    };
    Color metal{0.75f, 0.8f, 0.95f, 1.0f};
    paint.Fill(shackle, metal);
    paint.Fill(legs, metal);
    // The body spans heights 0.06 to 0.54 of the size, so it must be painted after the legs to
    // hide their lower ends; the keyhole then goes on top of it.
    paint.Fill(
        [=](float x, float y) { return shapes::RoundRect(x, y, s * 0.5f, s * 0.3f, s * 0.32f, s * 0.24f, s * 0.06f); },
        [=](float, float y) {
            return Color::Lerp(Color{0.45f, 0.5f, 0.7f, 1.0f}, Color{0.85f, 0.9f, 1.0f, 1.0f}, y / (s * 0.55f));
        });
    paint.Fill([=](float x, float y) { return shapes::Circle(x, y, s * 0.5f, s * 0.32f, s * 0.06f); },
               Color{0.08f, 0.09f, 0.18f, 1.0f});
    return paint.Finish();
}

std::shared_ptr<engine::Texture> MenuArt::Chevron(int size, bool pointsRight) {
    Painter paint(size, size);
    float s = static_cast<float>(size);
    float direction = pointsRight ? 1.0f : -1.0f;
    // The direction mirrors the three points about the middle: pointing right, the arms start at
    // 0.36 of the width and the tip is at 0.66; pointing left, they are at 0.64 and 0.34.
    Point top{s * 0.5f - direction * s * 0.14f, s * 0.8f};
    Point tip{s * 0.5f + direction * s * 0.16f, s * 0.5f};
    Point bottom{s * 0.5f - direction * s * 0.14f, s * 0.2f};
    auto shape = [=](float x, float y) {
        return std::min(shapes::Segment(x, y, top, tip), shapes::Segment(x, y, tip, bottom)) - s * 0.07f;
    };
    paint.Fill(shape, Color::White());
    return paint.Finish();
}

std::shared_ptr<engine::Texture> MenuArt::Glow(int width, int height, Color color) {
    Painter paint(width, height);
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    // A constant distance of -1 puts every pixel inside, so the colour function alone decides what
    // shows.
    paint.Fill([](float, float) { return -1.0f; },
               [=](float x, float y) {
                   float dx = (x - w * 0.5f) / (w * 0.5f);
                   float dy = (y - h * 0.5f) / (h * 0.5f);
                   // The distance is measured in half widths and half heights, which makes the
                   // glow an ellipse touching the four sides and leaves the corners clear. With
                   // the square below, halfway out has a quarter of the colour's alpha.
                   float t = 1.0f - engine::Mathf::Clamp01(std::sqrt(dx * dx + dy * dy));
                   Color c = color;
                   c.a *= t * t;
                   return c;
               });
    return paint.Finish();
}

std::shared_ptr<engine::Texture> MenuArt::MapBackdrop(int width, int height) {
    Painter paint(width, height);
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    paint.Fill([=](float x, float y) { return shapes::RoundRect(x, y, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, 18.0f); },
               [=](float x, float y) {
                   // Terrain contours: rings of a few smooth bumps.
                   float field = std::sin(x * 0.011f) * std::cos(y * 0.017f) +
                                 0.6f * std::sin((x + y) * 0.007f + 1.3f) + 0.4f * std::cos(x * 0.023f - y * 0.009f);
                   // The field stays within -2 and 2, so tripled and raised by 10 it lies between
                   // 4 and 16. It must stay positive, because fmod keeps the sign and negative
                   // values would break the spacing. A contour runs where the fraction is one
                   // half.
                   float contour = std::abs(std::fmod(field * 3.0f + 10.0f, 1.0f) - 0.5f);
                   float line = engine::Mathf::Clamp01(1.0f - contour * 18.0f) * 0.12f;
                   // This reaches 20 at multiples of 40 pixels, so the threshold of 19.3 marks a
                   // grid line within 0.7 pixels of them.
                   float gridX = std::abs(std::fmod(x, 40.0f) - 20.0f);
                   float gridY = std::abs(std::fmod(y, 40.0f) - 20.0f);
                   float grid = (gridX > 19.3f || gridY > 19.3f) ? 0.07f : 0.0f;
                   // Darkens the base colour outwards, from 1 in the middle to about 0.71 halfway
                   // along a side and 0.42 in a corner. Contours and grid are added afterwards and
                   // keep their strength there.
                   float vignette =
                       1.0f - 0.45f * std::pow(std::hypot((x - w * 0.5f) / w, (y - h * 0.5f) / h) * 1.6f, 2.0f);
                   Color base{0.035f * vignette, 0.05f * vignette, 0.11f * vignette, 0.97f};
                   base.r += line * 0.3f + grid * 0.2f;
                   base.g += line * 0.8f + grid * 0.5f;
                   base.b += line * 1.0f + grid * 0.9f;
                   return base;
               });
    return paint.Finish();
}

std::shared_ptr<engine::Texture> MenuArt::ShipBadge(int size, std::string_view resourceId, int paletteIndex) {
    Painter paint(size, size);
    float s = static_cast<float>(size);
    std::uint32_t hash = Hash(resourceId);
    // Each ship its own hue, between cyan, violet, magenta, orange and lime.
    const std::array<Color, 6> hulls{Color{0.15f, 0.85f, 1.0f, 1.0f}, Color{1.0f, 0.25f, 0.75f, 1.0f},
                                     Color{1.0f, 0.6f, 0.15f, 1.0f},  Color{0.55f, 1.0f, 0.3f, 1.0f},
                                     Color{0.65f, 0.45f, 1.0f, 1.0f}, Color{1.0f, 0.9f, 0.3f, 1.0f}};
    // A place in the ship list wraps round the six colours, so index 7 takes the same one as index
    // 1. A negative index is replaced by the hash before the cast to an unsigned type.
    Color hull =
        hulls[static_cast<std::size_t>(paletteIndex >= 0 ? paletteIndex : static_cast<int>(hash % 6u)) % hulls.size()];
    float wing = 0.3f + 0.14f * Unit(hash, 1);
    float sweep = 0.1f + 0.2f * Unit(hash, 2);
    float length = 0.38f + 0.06f * Unit(hash, 3);
    float c = s * 0.5f;
    // The outline starts at the nose, goes down the right side and comes back up the left as its
    // mirror image. The points must stay in this order, and a change on one side needs its twin on
    // the other.
    std::vector<Point> body{{c, c + s * length},
                            {c + s * 0.08f, c + s * 0.05f},
                            {c + s * wing, c - s * sweep},
                            {c + s * wing, c - s * (sweep + 0.1f)},
                            {c + s * 0.12f, c - s * 0.2f},
                            {c + s * 0.1f, c - s * 0.34f},
                            {c - s * 0.1f, c - s * 0.34f},
                            {c - s * 0.12f, c - s * 0.2f},
                            {c - s * wing, c - s * (sweep + 0.1f)},
                            {c - s * wing, c - s * sweep},
                            {c - s * 0.08f, c + s * 0.05f}};
    auto shape = [&](float x, float y) { return shapes::Polygon(x, y, body); };
    // The halo goes first so that the hull covers its inner part.
    paint.Halo(shape, Color{hull.r, hull.g, hull.b, 0.55f}, s * 0.1f);
    paint.Fill(shape, [=](float x, float) {
        // Brightest along the ship's middle line; the wings end before 0.44 of the size, so the
        // blend stays above zero at their tips.
        float t = 1.0f - std::abs(x - c) / (s * 0.45f);
        return Color::Lerp(Scaled(hull, 0.45f), Lighter(hull, 0.25f), t);
    });
    // The engines' glow and the cockpit canopy.
    paint.Fill(
        [=](float x, float y) { return shapes::RoundRect(x, y, c, c - s * 0.35f, s * 0.07f, s * 0.03f, s * 0.02f); },
        Color{1.0f, 0.95f, 0.8f, 1.0f});
    // The canopy is an ellipse: its normalised distance is scaled back by the smaller radius to
    // give roughly pixels.
    paint.Fill(
        [=](float x, float y) {
            float dx = (x - c) / (s * 0.05f);
            float dy = (y - (c + s * 0.06f)) / (s * 0.12f);
            return (std::sqrt(dx * dx + dy * dy) - 1.0f) * s * 0.05f;
        },
        Color{0.05f, 0.08f, 0.15f, 0.95f});
    return paint.Finish();
}

namespace {

// A track's loop in a picture of `size` pixels: a circle bent by harmonics chosen by the track's id, scaled to
// fill most of the picture.
std::vector<Point> TrackLoop(float s, std::string_view trackId) {
    std::uint32_t hash = Hash(trackId);
    // Gives 2, 3 or 4 lobes, as Unit stays below 1: a draw of 0.7 makes 2.1, cut to 2, so 4 lobes.
    // A whole number is needed for the curve to meet itself after a full turn.
    int lobes = 2 + static_cast<int>(Unit(hash, 1) * 3.0f);
    float bend = 0.15f + 0.25f * Unit(hash, 2);
    float twist = Unit(hash, 3) * 2.0f * kPi;
    float squash = 0.65f + 0.35f * Unit(hash, 4);
    std::vector<Point> loop;
    constexpr int kSteps = 120;
    for (int i = 0; i < kSteps; ++i) {
        float t = 2.0f * kPi * static_cast<float>(i) / kSteps;
        // The bends take away less than 0.48 in total, so the radius stays positive and the loop
        // cannot cross itself at the centre.
        float radius =
            1.0f + bend * std::sin(static_cast<float>(lobes) * t + twist) + 0.08f * std::cos(3.0f * t - twist);
        loop.push_back(
            {s * 0.5f + s * 0.3f * radius * std::cos(t), s * 0.5f + s * 0.3f * squash * radius * std::sin(t)});
    }
    // Both axes share one scale, set by the farthest point, which keeps the loop's proportions.
    // That point lands 0.38 of the size from the centre, leaving room for the road's width and
    // halo.
    float maxExtent = 0.0f;
    for (const Point& p : loop) {
        maxExtent = std::max({maxExtent, std::abs(p.x - s * 0.5f), std::abs(p.y - s * 0.5f)});
    }
    for (Point& p : loop) {
        p.x = s * 0.5f + (p.x - s * 0.5f) * (s * 0.38f / maxExtent);
        p.y = s * 0.5f + (p.y - s * 0.5f) * (s * 0.38f / maxExtent);
    }
    return loop;
}

void PaintLoop(Painter& paint, const std::vector<Point>& loop, float s) {
    auto road = [&](float x, float y) { return shapes::Polyline(x, y, loop, s * 0.035f); };
    paint.Halo(road, Color{0.1f, 0.8f, 1.0f, 0.5f}, s * 0.08f);
    paint.Fill(road, Color{0.25f, 0.95f, 1.0f, 1.0f});
    paint.Fill([&](float x, float y) { return shapes::Polyline(x, y, loop, s * 0.008f); },
               Color{0.9f, 1.0f, 1.0f, 1.0f});
    // Needs a loop with at least one point. The start bar is painted last to lie across the road
    // and stays level whichever way the road runs there.
    Point start = loop.front();
    paint.Fill([=](float x, float y) { return shapes::RoundRect(x, y, start.x, start.y, s * 0.06f, s * 0.015f, 0.0f); },
               MenuArt::kMagenta);
}

} // namespace

std::shared_ptr<engine::Texture> MenuArt::TrackOutline(int size, std::string_view trackId) {
    Painter paint(size, size);
    float s = static_cast<float>(size);
    PaintLoop(paint, TrackLoop(s, trackId), s);
    return paint.Finish();
}

std::shared_ptr<engine::Texture> MenuArt::PaintSprite(std::string_view path) {
    // A race thumbnail not filmed (a run that started in a race, a cache that could not be written): the outline.
    constexpr std::string_view kThumbnails = "Thumbnails/";
    // A bare "Thumbnails/" without a track id is not taken here and goes on to the ship test.
    if (path.starts_with(kThumbnails) && path.size() > kThumbnails.size()) {
        return TrackOutline(128, path.substr(kThumbnails.size()));
    }
    const std::vector<game::CarData>& cars = game::GameData::Current().cars;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // The path must be a ship's resource id plus exactly two more characters, which are not
        // checked: an id of "kestrel_" accepts "kestrel_01" but not "kestrel_1". The ship's place
        // in the list also picks its colour.
        if (path.starts_with(cars[i].resource_id) && path.size() == cars[i].resource_id.size() + 2) {
            return ShipBadge(128, cars[i].resource_id, static_cast<int>(i));
        }
    }
    return nullptr;
}

std::shared_ptr<engine::Font> MenuArt::BoldFont() {
    // The search runs on the first call and its result is kept, fallback included, so a font file
    // added later is not noticed until a restart.
    static std::shared_ptr<engine::Font> bold = [] {
        std::vector<std::filesystem::path> places;
        for (const std::filesystem::path& regular : engine::Font::DefaultSearchPaths()) {
            places.push_back(regular.parent_path() / "DejaVuSans-Bold.ttf");
        }
        for (const std::filesystem::path& place : places) {
            // With an error code, a missing or unreadable folder counts as no file instead of
            // throwing.
            std::error_code error;
            if (std::filesystem::is_regular_file(place, error)) {
                try {
                    return engine::Font::Load(place);
                } catch (const std::runtime_error& failure) {
                    // A file that fails to load is logged and the search moves on to the next
                    // folder.
                    engine::Log::Warning("{0}", failure.what());
                }
            }
        }
        return engine::Font::Default();
    }();
    return bold;
}

} // namespace ui
