#pragma once

#include <engine/core/Component.h>
#include <engine/core/Transform.h>
#include <engine/render/Camera.h>
#include <engine/render/Renderer.h>
#include <engine/render/Texture.h>
#include <engine/time/Routine.h>
#include <game/Ship.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

// The ship preview: the chosen ship model on a slowly turning turntable in front of the preview camera,
// which renders into the picture the race-select screen shows. The player spins it by dragging (Offset);
// the automatic turn pauses meanwhile (ApplySpin). Each ship shown moves the camera to fit it (framing).
class CarPreviewGenerator : public engine::Component {
public:
    // How the camera follows the ship shown: not at all; to fill the picture with the ship as it stands now
    // (the ship pictures, filmed at one angle); or to keep the whole ship in the picture at every angle of
    // the turn (the hangar's turntable).
    enum class Framing { Fixed, Pose, Spin };
    // Degrees per second of the automatic turn.
    static constexpr float kSpinSpeed = 15.0f;
    static constexpr float kStartAngle = 225.0f;

    engine::Camera* cam = nullptr;
    std::string CarID;
    engine::Transform* CarSpawnPosition = nullptr;
    bool generateThumbnails = false;
    float Offset = 0.0f;
    bool ApplySpin = true;
    // Where the ship pictures go and what reads the camera's picture back (set by whoever films them: the
    // start-up ship picture cache).
    std::filesystem::path thumbnailFolder;
    engine::Renderer* renderer = nullptr;
    static constexpr int kThumbnailSize = 256;
    // The ship pictures are filmed this many times larger and averaged down: their anti-aliasing.
    static constexpr int kThumbnailSupersample = 4;
    static constexpr int kThumbnailRenderSize = kThumbnailSize * kThumbnailSupersample;
    // Turns a filmed picture (kThumbnailRenderSize square) of the ship at `shipIndex` of the game data into
    // the picture written; without it the picture is only averaged down to kThumbnailSize.
    std::function<engine::Texture(const engine::Texture& filmed, std::size_t shipIndex)> finishThumbnail;

    Framing framing = Framing::Fixed;
    // Where the camera looks from, a direction from the ship in the turntable's parent's axes, and how much
    // of the picture's half height or half width the ship reaches.
    engine::Vector3 viewDirection{0.0f, 0.35f, -1.0f};
    float frameFill = 0.9f;

    void SetCarId(std::string_view carId, int colorID);
    void SetCarId(const game::Ship& shipData, int colorID);
    // Films every ship of the game data in turn and writes thumbnailFolder/<resource id for colour 1>.png.
    void GenerateShipThumbnails();
    bool thumbnailsDone() const { return _thumbnailsDone; }

    float rotAngle() const { return _rotAngle; }
    engine::GameObject* car() const { return _car.Get(); }

    void Start() override;
    void Update() override;

private:
    engine::Routine ThumbnailRoutine();
    void ApplyTurn();
    void FrameShip();

    engine::WeakRef<engine::GameObject> _car;
    bool _thumbnailsDone = false;
    float _rotAngle = kStartAngle;
};

} // namespace ui
