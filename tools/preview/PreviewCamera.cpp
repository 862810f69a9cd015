/*
 * Places the preview's camera in one of three ways: circling a point, flying free, or following a
 * rider object moved along the racing line. Orbit and fly each keep their own place and angles,
 * and ApplyOrbit or ApplyFly turns those into the camera's transform, so changed numbers show only
 * after the matching call. Riding moves only _rider; a ship::CameraController, on the camera
 * object just while riding, has it as target. SetMode carries the pose from one view to the next,
 * HandleInput changes the numbers from keys and mouse, and Advance moves the ride on.
 */
#include "PreviewCamera.h"

#include "PreviewTrack.h"
#include "RacingLine.h"

#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/render/Camera.h>
#include <engine/render/RenderSettings.h>
#include <ship/CameraController.h>
#include <track/TrackBuilder.h>

#include <algorithm>
#include <cmath>

namespace preview {

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Quaternion;
using engine::Vector3;

// A ship hovers about this high over the surface; the chase camera frames it from there.
constexpr float kRideHeight = 1.0f;
// The least far clip distance; FitFog raises the camera's value when the fog is pushed out beyond
// it.
constexpr float kFarClip = 6000.0f;
// How far from the rider an orbit begins when the ride ends.
constexpr float kOrbitAfterRide = 80.0f;

Quaternion Heading(float yaw, float pitch) {
    return Quaternion::Euler(pitch, yaw, 0.0f);
}

// The piece a rider goes on to at the end of `piece`: its first exit, else its first jump landing, else
// the start of the lap again.
track::TrackBuilder* NextPiece(const track::TrackBuilder& piece, const PreviewTrack& track) {
    // Null entries and pieces without a curve are passed over. The start piece returned at the
    // bottom may be null, which StepRide takes as the end of the ride.
    for (const auto* list : {&piece.exitTrackBuilders, &piece.jumpChildren}) {
        for (track::TrackBuilder* next : *list) {
            if (next != nullptr && next->GetCurveDefinition() != nullptr) {
                return next;
            }
        }
    }
    return track.start().startTrackBuilder;
}

} // namespace

// The flag is written on each call, even for an unknown name. "frame" and "orbit" both give
// Mode::Orbit, so a caller has to look at the flag to tell them apart.
std::optional<PreviewCamera::Mode> PreviewCamera::ModeNamed(const std::string& name, bool& frameWholeTrack) {
    frameWholeTrack = name == "frame";
    if (name == "orbit" || name == "frame") {
        return Mode::Orbit;
    }
    if (name == "fly") {
        return Mode::Fly;
    }
    if (name == "ride") {
        return Mode::Ride;
    }
    return std::nullopt;
}

const char* PreviewCamera::Name(Mode mode) {
    switch (mode) {
    case Mode::Orbit:
        return "orbit";
    case Mode::Fly:
        return "fly";
    case Mode::Ride:
        return "ride";
    }
    return "?";
}

PreviewCamera::PreviewCamera() {
    _object = engine::GameObject::Create("PreviewCamera");
    _object->tag = "MainCamera";
    _camera = _object->AddComponent<engine::Camera>();
    _camera->farClipPlane = kFarClip;
    _rider = engine::GameObject::Create("PreviewRider");
}

PreviewCamera::~PreviewCamera() {
    // With no current world the two pointers are not touched.
    if (engine::World::CurrentOrNull() != nullptr) {
        engine::DestroyImmediate(_rider);
        engine::DestroyImmediate(_object);
    }
}

void PreviewCamera::SetMode(Mode mode, const PreviewTrack& track) {
    // Asking for the view already shown changes nothing, except for Ride, which starts over;
    // TrackRebuilt relies on that.
    if (mode == _mode && mode != Mode::Ride) {
        return;
    }
    // Every view starts where the last one looked from, so switching never loses the place.
    const Vector3 from = _object->transform().Position();
    const Vector3 euler = _object->transform().Rotation().EulerAngles();
    auto* chase = _object->GetComponent<ship::CameraController>();
    const bool wasRiding = chase != nullptr;
    // The controller goes before the new view sets the transform below, and the field of view
    // returns to 60 whatever the ride left it at.
    if (mode != Mode::Ride && wasRiding) {
        engine::DestroyImmediate(chase);
        chase = nullptr;
        _camera->fieldOfView = 60.0f;
    }
    _mode = mode;
    switch (mode) {
    case Mode::Fly:
        _flyPosition = from;
        _flyYaw = euler.y;
        // Brings an angle given as 0 to 360 into the signed range the pitch limits use: 350
        // becomes -10. Left at 350, the clamp in DriveByInput would turn the view to 89.
        _flyPitch = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
        ApplyFly();
        break;
    case Mode::Orbit:
        if (wasRiding) {
            // Off the ride: circle the place the rider had reached.
            _orbitDistance = kOrbitAfterRide;
            _orbitCentre = _rider->transform().Position();
        } else {
            // ApplyOrbit steps back from the centre by this same distance, so the camera stays
            // where it was as long as the pitch below needs no clamping.
            _orbitCentre = from + _object->transform().Forward() * _orbitDistance;
        }
        _orbitYaw = euler.y;
        _orbitPitch = std::clamp(euler.x > 180.0f ? euler.x - 360.0f : euler.x, -85.0f, 85.0f);
        ApplyOrbit();
        break;
    case Mode::Ride:
        // A cleared piece makes StepRide begin at the start of the lap. With zero seconds it only
        // places the rider, so the target already stands there when the controller gets it. The
        // ride speed is kept from before.
        _ridePiece = nullptr;
        if (chase == nullptr) {
            chase = _object->AddComponent<ship::CameraController>();
        }
        StepRide(track, 0.0f);
        chase->SetTarget(&_rider->transform(), -1, 1);
        break;
    }
}

void PreviewCamera::FrameWholeTrack(const PreviewTrack& track) {
    if (_mode != Mode::Orbit) {
        // Has to come first, because SetMode works out its own centre, distance and pitch, which
        // the lines below replace. The yaw is kept, so the track is seen from the same side as
        // before.
        SetMode(Mode::Orbit, track);
    }
    const Vector3 size = track.high() - track.low();
    _orbitCentre = (track.low() + track.high()) * 0.5f;
    // Half the diagonal of the bounding box, and at least 50, so that an empty or tiny track still
    // gives a usable distance.
    const float radius = std::max(0.5f * size.Magnitude(), 50.0f);
    const float halfView = 0.5f * _camera->fieldOfView * engine::Mathf::Deg2Rad;
    const float aspect = std::max(_camera->aspect(), 0.1f);
    // The track's bounding sphere inside the narrower of the two view angles.
    const float halfNarrow = aspect >= 1.0f ? halfView : std::atan(std::tan(halfView) * aspect);
    // At this distance the edge of the view just touches the sphere: a radius of 500 and a half
    // angle of 30 degrees give 1000.
    _orbitDistance = radius / std::sin(halfNarrow);
    _orbitPitch = 40.0f;
    ApplyOrbit();
}

void PreviewCamera::OrbitStart(const PreviewTrack& track) {
    if (_mode != Mode::Orbit) {
        SetMode(Mode::Orbit, track);
    }
    const curves::CurveDefinition* start = track.start().startSegment;
    // Without a first point there is no start to circle, so the whole track is shown instead.
    if (start == nullptr || start->curvePoints.empty()) {
        FrameWholeTrack(track);
        return;
    }
    const curves::CurvePoint& first = *start->curvePoints.front();
    _orbitCentre = first.position;
    _orbitDistance = 160.0f;
    _orbitPitch = 30.0f;
    const Vector3 behind = -first.tangent;
    // The two negations cancel, so the camera looks the way the lap runs: a tangent along +x gives
    // atan2(1, 0), a yaw of 90 degrees.
    _orbitYaw = std::atan2(-behind.x, -behind.z) * engine::Mathf::Rad2Deg;
    ApplyOrbit();
}

void PreviewCamera::TrackRebuilt(const PreviewTrack& track) {
    if (_mode == Mode::Ride) {
        // The old pieces are gone: start the ride over at the grid.
        SetMode(Mode::Ride, track);
    }
}

void PreviewCamera::ApplyOrbit() {
    const Quaternion heading = Heading(_orbitYaw, _orbitPitch);
    _object->transform().SetPositionAndRotation(_orbitCentre - heading * Vector3::Forward() * _orbitDistance, heading);
}

void PreviewCamera::ApplyFly() {
    _object->transform().SetPositionAndRotation(_flyPosition, Heading(_flyYaw, _flyPitch));
}

void PreviewCamera::StepRide(const PreviewTrack& track, float seconds) {
    // _ridePiece points into the built track, so after a rebuild TrackRebuilt has to run before
    // the next step.
    if (_ridePiece == nullptr || _ridePiece->GetCurveDefinition() == nullptr) {
        _ridePiece = track.start().startTrackBuilder;
        _rideDistance = 0.0f;
    }
    // The track has no start piece with a curve, so the rider stays where it is.
    if (_ridePiece == nullptr || _ridePiece->GetCurveDefinition() == nullptr) {
        return;
    }
    _rideDistance += _rideSpeed * seconds;
    // A short piece can be passed in one step: go on through as many as the step covers.
    for (int guard = 0; guard < 64; ++guard) {
        const curves::CurveDefinition& piece = *_ridePiece->GetCurveDefinition();
        // The last point's cumDist is the length of the piece. A piece without points counts as
        // zero and is passed as soon as there is distance to cover; the limit of 64 rounds ends
        // the step even if the pieces form a ring without length.
        const float length = piece.curvePoints.empty() ? 0.0f : piece.curvePoints.back()->cumDist;
        if (_rideDistance <= length) {
            break;
        }
        track::TrackBuilder* next = NextPiece(*_ridePiece, track);
        if (next == nullptr) {
            _rideDistance = length;
            break;
        }
        // What is left over carries on into the next piece: 130 along a piece of 100 becomes 30
        // along the next.
        _rideDistance -= length;
        _ridePiece = next;
    }
    // The rider is lifted along the pose's own up rather than the world's, so it keeps its height
    // over banked track.
    const RacingLine::Pose pose = RacingLine::Along(*_ridePiece->GetCurveDefinition(), _rideDistance);
    _rider->transform().SetPositionAndRotation(pose.position + pose.up * kRideHeight,
                                               Quaternion::LookRotation(pose.forward, pose.up));
}

void PreviewCamera::HandleInput(const PreviewTrack& track, float seconds) {
    engine::Vector2 drag;
    const engine::Vector2 mouse = Input::MousePosition();
    // The last position is stored on each call, button held or not, so a new drag starts from the
    // previous call's position and does not jump from where the last drag ended.
    if (Input::GetMouseButton(1) && _lastMouse) {
        drag = mouse - *_lastMouse;
    }
    _lastMouse = mouse;
    DriveByInput(track, seconds, drag);
}

void PreviewCamera::Advance(const PreviewTrack& track, float seconds) {
    if (_mode == Mode::Ride) {
        StepRide(track, seconds);
    }
}

void PreviewCamera::FitFog(const PreviewTrack& track) const {
    // The fog is worked out from these untouched defaults and not from the current settings, so
    // calling this every frame does not add the extra distance again and again.
    static const engine::RenderSettings kRaceLook;
    engine::RenderSettings& look = engine::RenderSettings::Current();
    float extra = 0.0f;
    if (_mode != Mode::Ride) {
        const Vector3 centre = (track.low() + track.high()) * 0.5f;
        const float radius = 0.5f * (track.high() - track.low()).Magnitude();
        // Distance to the far side of the track's bounding sphere, less the normal end of the fog:
        // 3000 from the centre of a track of radius 1000, with fog ending at 1500, gives 2500
        // extra.
        extra = std::max(0.0f, Vector3::Distance(_object->transform().Position(), centre) + radius -
                                   kRaceLook.fogEndDistance);
    }
    look.fogStartDistance = kRaceLook.fogStartDistance + extra;
    look.fogEndDistance = kRaceLook.fogEndDistance + extra;
    _camera->farClipPlane = std::max(kFarClip, look.fogEndDistance + 100.0f);
}

void PreviewCamera::DriveByInput(const PreviewTrack& track, float seconds, engine::Vector2 drag) {
    // The mode keys come first, so the switch below already works on the new view in the same
    // frame.
    if (Input::GetKeyDown(KeyCode::Alpha1)) {
        SetMode(Mode::Orbit, track);
    } else if (Input::GetKeyDown(KeyCode::Alpha2)) {
        SetMode(Mode::Fly, track);
    } else if (Input::GetKeyDown(KeyCode::Alpha3)) {
        SetMode(Mode::Ride, track);
    } else if (Input::GetKeyDown(KeyCode::F)) {
        FrameWholeTrack(track);
    }
    const float fast = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift) ? 4.0f : 1.0f;
    // Gives 1, -1 or 0; two opposite keys held together cancel out.
    auto axis = [](KeyCode plus, KeyCode minus) {
        return (Input::GetKey(plus) ? 1.0f : 0.0f) - (Input::GetKey(minus) ? 1.0f : 0.0f);
    };
    switch (_mode) {
    case Mode::Orbit: {
        _orbitYaw += drag.x * kDragDegrees + axis(KeyCode::D, KeyCode::A) * 60.0f * seconds;
        _orbitPitch = std::clamp(_orbitPitch + drag.y * kDragDegrees, -85.0f, 85.0f);
        // W and S move in and out by a share of the distance, so that zooming feels the same near and far.
        const float zoom = axis(KeyCode::S, KeyCode::W) * fast * seconds;
        // At a distance of 300, holding S for a tenth of a second gives 330 and W gives 270. The
        // lower bound also catches a long frame in which the factor falls below zero.
        _orbitDistance = std::clamp(_orbitDistance * (1.0f + zoom), 5.0f, 20000.0f);
        ApplyOrbit();
        break;
    }
    case Mode::Fly: {
        _flyYaw += drag.x * kDragDegrees;
        _flyPitch = std::clamp(_flyPitch + drag.y * kDragDegrees, -89.0f, 89.0f);
        const Quaternion heading = Heading(_flyYaw, _flyPitch);
        // The move is in the camera's own axes, so W follows the view up or down and E rises along
        // the camera's up.
        const Vector3 move =
            heading * Vector3{axis(KeyCode::D, KeyCode::A), axis(KeyCode::E, KeyCode::Q), axis(KeyCode::W, KeyCode::S)};
        _flyPosition += move * (kFlySpeed * fast * seconds);
        ApplyFly();
        break;
    }
    // Only the speed changes here, one step for each key press; Advance does the moving. The speed
    // stops at zero, so the ride can halt but not run backwards.
    case Mode::Ride:
        if (Input::GetKeyDown(KeyCode::UpArrow)) {
            _rideSpeed += kRideSpeedStep;
        }
        if (Input::GetKeyDown(KeyCode::DownArrow)) {
            _rideSpeed = std::max(0.0f, _rideSpeed - kRideSpeedStep);
        }
        break;
    }
}

} // namespace preview
