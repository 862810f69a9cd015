#pragma once

#include <engine/render/Texture.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

// The pictures the menus show by resource path: track thumbnails ("Thumbnails/" + track id) and ship images
// (the ship's resource id and colour, "kestrel_01"). A picture is the PNG of that path under the assets
// folder, else under the folder of pictures the game made itself (the thumbnail cache), else what the
// installed painter makes for the path (the menus' own generated art); none when nobody knows it, and the
// widget keeps its plain colour. A PNG that does not decode counts as missing, after one error line.
class MenuSprites {
public:
    using Painter = std::function<std::shared_ptr<engine::Texture>(std::string_view path)>;
    // The largest picture the game films for itself, a side in pixels; a larger one in its folder is refused.
    static constexpr int kLargestGeneratedSide = 512;

    static std::shared_ptr<engine::Texture> Load(std::string_view path);
    static void SetPainter(Painter painter);
    // Where the game keeps the pictures it makes for itself; empty: nowhere. Forgets the pictures loaded.
    static void SetGeneratedFolder(std::filesystem::path folder);
    // Forgets the pictures loaded so far (tests, and after the thumbnail writers have run).
    static void ClearCache();
};

} // namespace ui
