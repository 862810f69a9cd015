#pragma once

#include <engine/core/Component.h>
#include <engine/core/Transform.h>
#include <engine/render/Camera.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/Renderer.h>
#include <engine/time/Routine.h>

#include <filesystem>
#include <memory>
#include <string>

namespace ui {

// The turning minimap of the race selected on the map: the track's minimap mesh centred, scaled to span 60
// units and turning 10° a second in front of the preview camera. Also writes that picture as a thumbnail.
class TrackPreviewController : public engine::Component {
public:
    static constexpr float kHalfSpan = 30.0f;
    static constexpr float kTurnSpeed = 10.0f;

    engine::Transform* PreviewModel = nullptr;
    engine::MeshFilter* MeshHolder = nullptr;
    engine::Camera* Camera = nullptr;

    // Shows "Minimaps/" + levelName; a track without a minimap leaves the preview as it was.
    void PreviewLevel(const std::string& levelName);
    // Sets the minimap up like PreviewLevel without resetting the turn; with `saveScreenShot`, squares it up,
    // waits for the frame to be drawn and writes the camera's picture to `folder`/levelName.png. Names that
    // would leave the folder are refused with an error line.
    engine::Routine GenerateThumbnail(std::string levelName, bool saveScreenShot, engine::Renderer* renderer,
                                      std::filesystem::path folder);
    // The pixels of a render texture as a plain texture.
    static engine::Texture toTexture2D(engine::Renderer& renderer, const engine::RenderTexture& rTex);

    void Awake() override;
    void Update() override;

private:
    bool ShowMinimap(const std::string& levelName);
};

} // namespace ui
