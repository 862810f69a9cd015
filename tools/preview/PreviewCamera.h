#pragma once

#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>

#include <optional>
#include <string>

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace track {
class TrackBuilder;
}

namespace preview {

class PreviewTrack;

// How the designer looks at the track: circling a point of it, flying freely, or riding along the
// racing line behind a ship's worth of chase camera (the game's own).
class PreviewCamera {
public:
    enum class Mode { Orbit, Fly, Ride };
    // Fly speed in world units a second (Shift: four times that).
    static constexpr float kFlySpeed = 120.0f;
    // Degrees of turn per pixel of mouse drag.
    static constexpr float kDragDegrees = 0.3f;
    // The ride's speed steps (Up/Down), world units a second; a ship at full throttle does about 150.
    static constexpr float kRideSpeedStep = 25.0f;
    static constexpr float kDefaultRideSpeed = 150.0f;

    // Names as the command line takes them: "orbit", "fly", "ride", and "frame" (orbit round the whole track).
    static std::optional<Mode> ModeNamed(const std::string& name, bool& frameWholeTrack);
    static const char* Name(Mode mode);

    PreviewCamera();
    ~PreviewCamera();
    PreviewCamera(const PreviewCamera&) = delete;
    PreviewCamera& operator=(const PreviewCamera&) = delete;

    engine::Camera& camera() const { return *_camera; }
    Mode mode() const { return _mode; }
    float rideSpeed() const { return _rideSpeed; }

    void SetMode(Mode mode, const PreviewTrack& track);
    // Orbits the middle of the whole track from far enough to see all of it.
    void FrameWholeTrack(const PreviewTrack& track);
    // Orbits the start of the lap from close by.
    void OrbitStart(const PreviewTrack& track);
    // After a rebuild: the ride starts over on the new pieces; the other views stay where they are.
    void TrackRebuilt(const PreviewTrack& track);

    // One frame of keys and mouse over `seconds` of real time.
    void HandleInput(const PreviewTrack& track, float seconds);
    // One frame of the ride: the rider moves on along the racing line (the other views stand still).
    void Advance(const PreviewTrack& track, float seconds);
    // Every frame: the ride keeps the race's fog; a view from further out pushes it back by the extra
    // distance, so that a whole track seen from afar is not lost in the haze.
    void FitFog(const PreviewTrack& track) const;

private:
    void ApplyOrbit();
    void ApplyFly();
    void StepRide(const PreviewTrack& track, float seconds);
    void DriveByInput(const PreviewTrack& track, float seconds, engine::Vector2 drag);

    engine::GameObject* _object = nullptr;
    engine::Camera* _camera = nullptr;
    // What the chase camera follows while riding: a ship-sized point moving along the racing line.
    engine::GameObject* _rider = nullptr;
    Mode _mode = Mode::Orbit;

    engine::Vector3 _orbitCentre;
    float _orbitDistance = 300.0f;
    float _orbitYaw = 30.0f;
    float _orbitPitch = 35.0f;

    engine::Vector3 _flyPosition;
    float _flyYaw = 0.0f;
    float _flyPitch = 20.0f;

    track::TrackBuilder* _ridePiece = nullptr;
    float _rideDistance = 0.0f;
    float _rideSpeed = kDefaultRideSpeed;

    std::optional<engine::Vector2> _lastMouse;
};

} // namespace preview
