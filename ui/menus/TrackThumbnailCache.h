#pragma once

#include <engine/render/Renderer.h>
#include <engine/time/FrameLoop.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ui {

// The race thumbnails ("Thumbnails/" + track id) kept between runs in the player's data folder:
// <data folder>/cache/Thumbnails/<id>.png, each with <id>.stamp holding a hash of the track file it was
// filmed from. At start-up Refresh films, with TrackThumbnailGenerator, every shipped track whose picture is
// missing, stale (the track file changed) or damaged, and points MenuSprites at the cache. Needs the OpenGL
// renderer: headless runs never call it, and their race buttons show whatever the cache already holds.
class TrackThumbnailCache {
public:
    struct Report {
        std::vector<std::string> rendered;
        std::vector<std::string> reused;
        // Filming and finishing the stale pictures, milliseconds (building their minimaps included).
        double renderMilliseconds = 0.0;
    };

    // <dataFolder>/cache: the folder MenuSprites looks in for "Thumbnails/<id>".
    static std::filesystem::path CacheRoot(const std::filesystem::path& dataFolder);
    // Every track file under the assets' "Tracks" folder, by id, sorted.
    static std::vector<std::string> ShippedTracks();
    // The tracks among `trackIds` whose picture in `thumbnailFolder` must be filmed again: no picture or stamp,
    // a stamp of another track file, or a picture that does not decode (one warning line naming the file).
    static std::vector<std::string> Stale(const std::filesystem::path& thumbnailFolder,
                                          const std::vector<std::string>& trackIds);
    // Brings <cacheRoot>/Thumbnails up to date for the shipped tracks by running frames of `loop` (the frame
    // rendered by `renderer`) until the generator is done, then lets MenuSprites find the pictures. A folder
    // that cannot be written is reported in one error line and leaves the race buttons without pictures.
    static Report Refresh(engine::FrameLoop& loop, engine::Renderer& renderer, const std::filesystem::path& cacheRoot);
};

} // namespace ui
