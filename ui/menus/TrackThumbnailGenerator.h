#pragma once

#include <engine/core/Component.h>
#include <engine/render/Renderer.h>
#include <engine/time/Routine.h>
#include <ui/menus/TrackPreviewController.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ui {

// Writes the thumbnail of every track resource under "Tracks" (or of the tracks in `trackNames`) into
// `outputFolder` through the track preview, one track a frame, and logs "COMPLETE!!" at the end. Runs when
// first enabled. The game runs it at start-up to fill its thumbnail cache (TrackThumbnailCache).
class TrackThumbnailGenerator : public engine::Component {
public:
    ui::TrackPreviewController* TrackPreviewController = nullptr;
    engine::Renderer* renderer = nullptr;
    std::filesystem::path outputFolder;
    // Empty: every track resource under "Tracks", in load order.
    std::vector<std::string> trackNames;

    void Generate();
    bool IsComplete() const { return _complete; }

    void Start() override;

private:
    engine::Routine Batch();

    bool _complete = false;
};

} // namespace ui
