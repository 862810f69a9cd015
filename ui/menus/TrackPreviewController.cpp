/*
 * Loads a track's minimap mesh into the preview model, fits it to a fixed size and turns it every
 * frame. The race selection signal and the thumbnail routine both go through ShowMinimap, whose
 * result tells whether there is a model to square up. Saving a picture needs a drawn frame between
 * setting up the model and reading the camera's texture.
 */
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/resources/Resources.h>
#include <engine/signals/Signals.h>
#include <engine/time/Time.h>
#include <ui/menus/MenuSignals.h>
#include <ui/menus/MenuUtils.h>
#include <ui/menus/MinimapBuilder.h>
#include <ui/menus/TrackPreviewController.h>

#include <algorithm>
#include <stdexcept>

namespace ui {

void TrackPreviewController::Awake() {
    engine::Signals::Get<RaceButtonSelectedSignal>().AddListener(
        *this, [this](const RaceButtonInfo& info) { PreviewLevel(info.RaceNodeInfo.trackId); });
}

void TrackPreviewController::Update() {
    if (PreviewModel != nullptr) {
        PreviewModel->Rotate(engine::Vector3{0.0f, kTurnSpeed * engine::Time::DeltaTime(), 0.0f}, true);
    }
}

bool TrackPreviewController::ShowMinimap(const std::string& levelName) {
    if (MeshHolder == nullptr || PreviewModel == nullptr) {
        return false;
    }
    std::shared_ptr<engine::Mesh> mesh =
        engine::Resources::LoadAsset<engine::Mesh>(MinimapBuilder::kFolder + levelName);
    if (mesh == nullptr) {
        return false;
    }
    MeshHolder->mesh = mesh;
    engine::Vector3 centre = (mesh->boundsMin() + mesh->boundsMax()) * 0.5f;
    engine::Vector3 half = (mesh->boundsMax() - mesh->boundsMin()) * 0.5f;
    // The shift goes on the holder, which the rig hangs under the model, so that turning and
    // scaling the model happen about the mesh's centre.
    MeshHolder->transform().SetLocalPosition(centre * -1.0f);
    float largest = std::max({half.x, half.y, half.z});
    // The largest half extent decides: 60, 5 and 15 give 30 / 60 = 0.5. A mesh without extent
    // keeps scale 1 instead of dividing by zero.
    float scale = largest > 0.0f ? kHalfSpan / largest : 1.0f;
    PreviewModel->SetLocalScale(engine::Vector3{scale, scale, scale});
    return true;
}

void TrackPreviewController::PreviewLevel(const std::string& levelName) {
    if (ShowMinimap(levelName)) {
        PreviewModel->SetRotation(engine::Quaternion::Identity());
    }
}

// Name and folder are taken by value because the routine goes on after its caller's statement has
// ended; the renderer is a plain pointer and must outlive the wait.
engine::Routine TrackPreviewController::GenerateThumbnail(std::string levelName, bool saveScreenShot,
                                                          engine::Renderer* renderer, std::filesystem::path folder) {
    if (saveScreenShot && !MenuUtils::IsPlainFileName(levelName)) {
        engine::Log::Error("Thumbnail of \"{0}\": not a plain file name, nothing written", levelName);
        co_return;
    }
    if (!ShowMinimap(levelName) || !saveScreenShot) {
        co_return;
    }
    PreviewModel->SetRotation(engine::Quaternion::Identity());
    co_await engine::WaitForEndOfFrame();
    if (renderer == nullptr || Camera == nullptr || Camera->targetTexture == nullptr) {
        engine::Log::Error("Thumbnail of {0}: the preview camera draws into no texture", levelName);
        co_return;
    }
    std::filesystem::path file = folder / (levelName + ".png");
    // A failed write ends in a log line, so a batch awaiting this routine carries on with its next
    // track.
    try {
        toTexture2D(*renderer, *Camera->targetTexture).SavePng(file);
    } catch (const std::runtime_error& failure) {
        engine::Log::Error("{0}", failure.what());
    }
}

engine::Texture TrackPreviewController::toTexture2D(engine::Renderer& renderer, const engine::RenderTexture& rTex) {
    return renderer.ReadPixels(rTex);
}

} // namespace ui
