#pragma once

#include <engine/render/Renderer.h>
#include <engine/render/Texture.h>
#include <engine/time/FrameLoop.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The ship bar's pictures (a ship's resource id for colour 1, "kestrel_01") kept between runs in the
// player's data folder: <cache root>/ShipImages/<id>.png, filmed from the real ship models by the hangar's
// CarPreviewGenerator, with one stamp file naming the model version and the ships they show. At start-up
// Refresh films them again when the stamp does not match (first start, other game data, changed hulls) or a
// picture is missing or damaged. Needs the OpenGL renderer: headless runs never call it, and their ship bar
// shows the menus' painted stand-ins.
class ShipPictureCache {
public:
    static constexpr const char* kFolder = "ShipImages";
    static constexpr const char* kStampFile = "ships.stamp";
    // Raised whenever the pictures' framing, light or glow changes, so that older pictures are filmed again.
    static constexpr int kPictureLook = 2;

    struct Report {
        int filmed = 0;
        // The pictures were already current: nothing filmed.
        bool reused = false;
        // Filming and writing, milliseconds.
        double filmMilliseconds = 0.0;
    };

    // What the stamp must read for these ships: the model version, the picture look and size, each ship's resource id
    // and hull.
    static std::string Stamp(const std::vector<std::string>& resourceIds);
    // Brings <cacheRoot>/ShipImages up to date for the ships of the game data (the installed one, else the
    // shipped file, installed only while filming) by running frames of `loop` (each frame
    // rendered by `renderer`) until the preview generator has filmed every ship, then lets the menus find the
    // pictures (Find). A folder that cannot be written is reported in one error line, and the ship bar keeps
    // its painted stand-ins.
    static Report Refresh(engine::FrameLoop& loop, engine::Renderer& renderer, const std::filesystem::path& cacheRoot);

    // The filmed picture for a ship image path, or null (no current cache, not a ship picture, unreadable).
    static std::shared_ptr<engine::Texture> Find(std::string_view path);
    // Forgets the cache folder (tests).
    static void Reset();
};

} // namespace ui
