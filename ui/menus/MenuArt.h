#pragma once

#include <engine/math/Color.h>
#include <engine/render/Texture.h>
#include <engine/ui/Font.h>

#include <memory>
#include <string_view>

namespace ui {

// The menus' generated pictures: panels, icons, ship badges and track thumbnails drawn in code in the game's
// neon-on-dark look, at the pixel size they are shown at (the UI stretches pictures, so each panel gets its
// own). Ship pictures are filmed into the ship picture cache (ShipPictureCache), with PaintSprite's badges
// only where nothing was filmed (a headless run); track thumbnails come from TrackThumbnailCache, with the track's
// outline where nothing was filmed.
class MenuArt {
public:
    // The game's colours.
    static constexpr engine::Color kBackground{0.03f, 0.035f, 0.08f, 1.0f};
    static constexpr engine::Color kPanel{0.07f, 0.08f, 0.16f, 0.94f};
    static constexpr engine::Color kPanelLight{0.11f, 0.13f, 0.24f, 0.96f};
    static constexpr engine::Color kCyan{0.15f, 0.92f, 1.0f, 1.0f};
    static constexpr engine::Color kMagenta{1.0f, 0.2f, 0.78f, 1.0f};
    static constexpr engine::Color kGold{1.0f, 0.78f, 0.18f, 1.0f};
    static constexpr engine::Color kText{0.92f, 0.95f, 1.0f, 1.0f};
    static constexpr engine::Color kDimText{0.55f, 0.6f, 0.75f, 1.0f};

    // A rounded rectangle with a vertical gradient and a border line.
    static std::shared_ptr<engine::Texture> Panel(int width, int height, float radius, engine::Color fill,
                                                  engine::Color border, float borderWidth = 2.0f);
    static std::shared_ptr<engine::Texture> Disc(int size, engine::Color fill, engine::Color ring, float ringWidth);
    static std::shared_ptr<engine::Texture> Trophy(int size);
    static std::shared_ptr<engine::Texture> Coin(int size);
    static std::shared_ptr<engine::Texture> Lock(int size);
    // An arrow head pointing right (or left).
    static std::shared_ptr<engine::Texture> Chevron(int size, bool pointsRight);
    // A soft glow, brightest in the middle: behind the ship preview.
    static std::shared_ptr<engine::Texture> Glow(int width, int height, engine::Color color);
    // The world map's backdrop: a dark grid with faint terrain contours and a glowing route.
    static std::shared_ptr<engine::Texture> MapBackdrop(int width, int height);
    // A ship seen from above, shaped by its resource id, in the colour of its place in the ship list (−1: by id).
    static std::shared_ptr<engine::Texture> ShipBadge(int size, std::string_view resourceId, int paletteIndex = -1);
    // A loop shaped by the track's id on a clear background: the turning preview of a selected race whose track
    // ships no track resource.
    static std::shared_ptr<engine::Texture> TrackOutline(int size, std::string_view trackId);

    // Ship pictures ("kestrel_01") and race thumbnails ("Thumbnails/harbour_loop"); none for other paths.
    static std::shared_ptr<engine::Texture> PaintSprite(std::string_view path);

    // DejaVu Sans Bold next to the label font, else the label font.
    static std::shared_ptr<engine::Font> BoldFont();
};

} // namespace ui
