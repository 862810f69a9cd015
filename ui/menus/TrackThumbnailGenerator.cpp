/*
 * Works through the track names in a single routine and awaits the preview's own routine for each,
 * because they share one model and one camera. Completion means that the list is through, not that
 * each picture was written.
 */
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/resources/Resources.h>
#include <ui/menus/TrackThumbnailGenerator.h>

namespace ui {

void TrackThumbnailGenerator::Start() {
    Generate();
}

void TrackThumbnailGenerator::Generate() {
    _complete = false;
    engine::StartRoutine(*this, Batch());
}

engine::Routine TrackThumbnailGenerator::Batch() {
    // A copy, so changing trackNames during the waits does not disturb the loop.
    std::vector<std::string> names = trackNames;
    if (names.empty()) {
        for (const engine::GameObject* track : engine::Resources::LoadAll("Tracks")) {
            names.push_back(track->name);
        }
    }
    co_await engine::WaitForEndOfFrame();
    for (const std::string& name : names) {
        if (TrackPreviewController != nullptr) {
            co_await TrackPreviewController->GenerateThumbnail(name, true, renderer, outputFolder);
        }
        co_await engine::WaitForEndOfFrame();
    }
    engine::Log::Info("COMPLETE!!");
    _complete = true;
}

} // namespace ui
