#pragma once

#include <engine/core/GameObject.h>
#include <engine/render/Renderer.h>
#include <engine/render/Texture.h>
#include <ui/menus/TrackThumbnailGenerator.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ui {

// The set-up the race thumbnails are filmed with: the track preview (minimap centred and scaled to 60 units)
// under a camera that looks down on it at a slant, the road lit cyan and the start marker unlit, on black;
// and the pass that turns that picture into the thumbnail the race buttons show.
class TrackThumbnailRig {
public:
    // The camera films this many pixels square; Finish averages them down to kThumbnailSize, which is the
    // thumbnail's anti-aliasing (render textures have none).
    static constexpr int kRenderSize = 512;
    static constexpr int kThumbnailSize = 128;

    // Builds the rig, inactive, far below anything a scene shows; its generator writes the pictures of
    // `trackNames` into `folder` once the rig is activated.
    static TrackThumbnailGenerator& Build(engine::Renderer& renderer, const std::filesystem::path& folder,
                                          std::vector<std::string> trackNames);
    // The race-button look of a filmed picture: averaged down to kThumbnailSize, laid over a dark gradient with
    // a soft neon glow around everything bright, corners rounded off to transparent.
    static engine::Texture Finish(const engine::Texture& filmed);
};

} // namespace ui
