#pragma once

#include <engine/core/Component.h>
#include <engine/core/Transform.h>
#include <engine/render/Camera.h>
#include <engine/render/Renderer.h>
#include <engine/time/Routine.h>
#include <game/Ship.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace ui {

// The ship preview: the chosen ship model on a slowly turning turntable in front of the preview camera,
// which renders into the picture the race-select screen shows. The player spins it by dragging (Offset);
// the automatic turn pauses meanwhile (ApplySpin).
class CarPreviewGenerator : public engine::Component {
public:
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

    engine::WeakRef<engine::GameObject> _car;
    bool _thumbnailsDone = false;
    float _rotAngle = kStartAngle;
};

} // namespace ui
