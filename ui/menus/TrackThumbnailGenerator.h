#pragma once

#include <engine/core/Component.h>
#include <engine/render/Renderer.h>
#include <engine/time/Routine.h>
#include <ui/menus/TrackPreviewController.h>

#include <filesystem>

namespace ui {

// Authoring tool: writes the thumbnail of every track resource under "Tracks" into `outputFolder` through
// the track preview, one track a frame, and logs "COMPLETE!!" at the end. Runs when first enabled.
class TrackThumbnailGenerator : public engine::Component {
public:
    ui::TrackPreviewController* TrackPreviewController = nullptr;
    engine::Renderer* renderer = nullptr;
    std::filesystem::path outputFolder;

    void Generate();
    bool IsComplete() const { return _complete; }

    void Start() override;

private:
    engine::Routine Batch();

    bool _complete = false;
};

} // namespace ui
