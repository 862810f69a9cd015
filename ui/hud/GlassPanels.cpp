/*
 * Paints rounded panel textures and keeps them for later requests. Each request is scaled and
 * rounded to whole pixels; that size, the radius and both colours form the key into a static map,
 * and a miss paints the body first and the rim over it. While gPainting is off, requests go to a
 * separate map of blanks, so a blank is not handed out once painting resumes.
 */
#include <engine/render/ShapePainter.h>
#include <ui/hud/GlassPanels.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace ui {

namespace {

using engine::Color;
namespace shapes = engine::shapes;

using Key = std::tuple<int, int, float, float, float, float, float, float, float, float, float>;

Color Lit(Color fill, float t) {
    // The top of a panel a touch lighter than its foot.
    float gain = 0.85f + 0.3f * t;
    return Color{std::min(fill.r * gain + 0.01f * t, 1.0f), std::min(fill.g * gain + 0.01f * t, 1.0f),
                 std::min(fill.b * gain + 0.02f * t, 1.0f), fill.a};
}

bool gPainting = true;

} // namespace

GlassPanels::NoPainting::NoPainting() : _previous(gPainting) {
    gPainting = false;
}

// Puts back the earlier value rather than true, so guards may nest as long as they end in reverse
// order.
GlassPanels::NoPainting::~NoPainting() {
    gPainting = _previous;
}

std::shared_ptr<engine::Texture> GlassPanels::Panel(float width, float height, float radius, Color fill, Color rim) {
    // The 480 pixel cap takes over above 320 units: 200 × 100 becomes 300 × 150, while 640 × 100
    // gets scale 0.75 and becomes 480 × 75.
    float scale = std::min(1.5f, 480.0f / std::max({width, height, 1.0f}));
    int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    float r = std::min(radius * scale, 0.5f * static_cast<float>(std::min(w, h)));
    Key key{w, h, r, fill.r, fill.g, fill.b, fill.a, rim.r, rim.g, rim.b, rim.a};
    if (!gPainting) {
        static std::map<std::pair<int, int>, std::shared_ptr<engine::Texture>> blank;
        std::shared_ptr<engine::Texture>& texture = blank[{w, h}];
        if (texture == nullptr) {
            texture = std::make_shared<engine::Texture>(w, h);
        }
        return texture;
    }
    static std::map<Key, std::shared_ptr<engine::Texture>> painted;
    if (auto found = painted.find(key); found != painted.end()) {
        return found->second;
    }

    engine::ShapePainter paint(w, h);
    float fw = static_cast<float>(w);
    float fh = static_cast<float>(h);
    auto body = [=](float x, float y) {
        return shapes::RoundRect(x, y, fw * 0.5f, fh * 0.5f, fw * 0.5f, fh * 0.5f, r);
    };
    paint.Fill(body, [=](float, float y) { return Lit(fill, y / fh); });
    // The rim: a ring along the edge, 1.5 reference pixels wide.
    float rimHalf = 0.75f * scale;
    // Negative only where the body's value lies between -2 * rimHalf and 0, so the ring sits
    // wholly inside the edge: at scale 1.5, from -2.25 to 0.
    paint.Fill([=](float x, float y) { return std::abs(body(x, y) + rimHalf) - rimHalf; }, rim);
    std::shared_ptr<engine::Texture> texture = paint.Finish();
    painted.emplace(key, texture);
    return texture;
}

} // namespace ui
