/*
 * Places, turns and zooms a camera that follows one ship. SetTarget comes first: it finds the
 * ship's parts, picks the viewport and sets the camera behind the target. FixedUpdate then
 * measures the ship's jolts at the physics rate, and LateUpdate hands them to the shake, widens
 * the view on a boost and sets the rotation before the position that depends on it. SetDoomStart
 * and SetDoomEnd change the same distance that LateUpdate reads, so the pull-back needs no code of
 * its own there.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/Rigidbody.h>
#include <engine/time/Time.h>
#include <engine/tween/Tweens.h>
#include <ship/CameraController.h>
#include <ship/CarController.h>
#include <ship/ObjectShake.h>

#include <algorithm>

namespace ship {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void CameraController::Awake() {
    _objectShake = GetComponent<ObjectShake>();
}

void CameraController::OnDestroy() {
    // The tween's callbacks hold this component's pointer and must not outlive it.
    _doomTween.Kill();
}

void CameraController::SetTarget(engine::Transform* target, int carNumber, int totalCars) {
    _camera = GetComponent<engine::Camera>();
    _carController = target != nullptr ? target->gameObject().GetComponent<CarController>() : nullptr;
    _carRigidbody = target != nullptr ? target->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
    // SetDoomEnd returns to this value, so a target should be set while the distance is at rest,
    // not during a pull-back.
    _startDistance = distance;
    _target = target;
    // One car gets the whole screen, two get halves and any other number gets quarters, so three
    // cars leave one quarter free.
    const std::vector<engine::ViewportRect>& layout =
        totalCars == 2 ? small_setup : (totalCars == 1 ? single_setup : large_setup);
    if (_camera != nullptr && carNumber >= 0 && carNumber < static_cast<int>(layout.size())) {
        _camera->rect = layout[static_cast<std::size_t>(carNumber)];
    }
    if (_target != nullptr) {
        transform().SetPosition(GetTargetPosition());
    }
}

// Needs a target. It uses the ship's own axes, with neither the blend nor the shake of LateUpdate.
Vector3 CameraController::GetTargetPosition() const {
    return _target->Position() - _target->Forward() * distance + _target->Up() * height;
}

void CameraController::SetDoomStart() {
    // Two tweens at once would both write the distance.
    _doomTween.Kill();
    _doomTween = engine::Tweens::To([this] { return distance; }, [this](float value) { distance = value; },
                                    kDoomDistance, kDoomPullBackSeconds)
                     .SetTarget(*this);
}

void CameraController::SetDoomEnd() {
    // Killed before the reset, or its next step would overwrite the restored distance. The camera
    // comes back at once, without easing.
    _doomTween.Kill();
    distance = _startDistance;
}

float CameraController::EvaluateFOVLerpCurve(float fraction) const {
    if (FOVLerpCurve.empty()) {
        return fraction;
    }
    if (fraction <= FOVLerpCurve.front().x) {
        return FOVLerpCurve.front().y;
    }
    for (std::size_t i = 1; i < FOVLerpCurve.size(); ++i) {
        const engine::Vector2& a = FOVLerpCurve[i - 1];
        const engine::Vector2& b = FOVLerpCurve[i];
        // The first key at or past the fraction closes the segment, so the keys must stand in
        // rising order of x.
        if (fraction <= b.x) {
            const float t = b.x > a.x ? (fraction - a.x) / (b.x - a.x) : 1.0f;
            return Mathf::SmoothStep(a.y, b.y, t);
        }
    }
    return FOVLerpCurve.back().y;
}

void CameraController::FixedUpdate() {
    if (_carRigidbody == nullptr) {
        return;
    }
    // The conjugate of a unit quaternion is its inverse, so this turns the world velocity into the
    // ship's own axes, with z forward.
    const Vector3 v = _carRigidbody->Rotation().Conjugate() * _carRigidbody->Velocity();
    // The change over one physics step, not divided by time: slowing from 50 to 48 gives −2 on z.
    _localAcc = v - _prevLocalVelocity;
    _prevLocalVelocity = v;
    // Closes 60 % of the gap each step: a change of 10 that lasts reads 6, then 8.4.
    _smoothedLocalAcc += (_localAcc - _smoothedLocalAcc) * kAccelerationSmoothing;
}

void CameraController::LateUpdate() {
    if (_target == nullptr) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    if (_objectShake != nullptr) {
        // The view is pushed against the jolt, in full vertically and by a tenth lengthwise;
        // sideways jolts are left out.
        _objectShake->AddForce(Vector3{0.0f, -_smoothedLocalAcc.y * dt, -0.1f * _smoothedLocalAcc.z * dt});
    }

    const bool boosting = _carController != nullptr && _carController->GetIsBoosting();
    // At a speed of 2 the view widens in half a second and narrows in a full one.
    _FOVLerpFraction += (boosting ? FOVLerpSpeed : -0.5f * FOVLerpSpeed) * dt;
    _FOVLerpFraction = Mathf::Clamp01(_FOVLerpFraction);
    if (_camera != nullptr) {
        // A designer's curve may leave 0 to 1; the clamp keeps the view between its two angles.
        // Halfway is 65 + 0.5 · 35 = 82.5 degrees.
        const float eased = Mathf::Clamp01(EvaluateFOVLerpCurve(_FOVLerpFraction));
        _camera->fieldOfView = _standardFOV + eased * (_fastFOV - _standardFOV);
    }

    Quaternion shipRotation = _carRigidbody != nullptr ? _carRigidbody->Rotation() : _target->Rotation();
    // q and −q are the same orientation, and the physics writes a turning ship's rotation with either sign
    // as it turns. Blended against the opposite sign, the view would swing to the far side of the ship,
    // twice as far off as it was, instead of 60 % of the way to it: a jolt of some twenty degrees in a frame.
    const Quaternion cameraRotation = transform().Rotation();
    if (Quaternion::Dot(cameraRotation, shipRotation) < 0.0f) {
        shipRotation = Quaternion{-shipRotation.x, -shipRotation.y, -shipRotation.z, -shipRotation.w};
    }
    const Quaternion blended = Quaternion::Lerp(cameraRotation, shipRotation, kOrientationBlend);
    // The axis is the blended view's right side in world space, so the pitch is multiplied on from
    // the left.
    const Quaternion rotation = Quaternion::AngleAxis(kDownPitch, blended * Vector3::Right()) * blended;
    transform().SetRotation(rotation);

    Vector3 shake;
    if (_objectShake != nullptr) {
        const Vector3 offset = _objectShake->GetPosition();
        // Turned into the camera's axes, with the floor limiting how far a shake can push the view
        // down.
        shake = rotation * Vector3{offset.x, std::max(offset.y, kShakeFloor), offset.z};
    }
    const Vector3 shipPosition = _carRigidbody != nullptr ? _carRigidbody->Position() : _target->Position();
    // Offsets follow the camera's new rotation, not the ship's, so without shake the ship keeps
    // its place in the picture while the view catches up with its turn.
    transform().SetPosition(shipPosition - (rotation * Vector3::Forward()) * distance +
                            (rotation * Vector3::Up()) * height + shake);
}

void CameraController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<CameraController>("CameraController")
        .Field("distance", &CameraController::distance)
        .Field("height", &CameraController::height)
        .Field("_standardFOV", &CameraController::_standardFOV)
        .Field("_fastFOV", &CameraController::_fastFOV)
        .Field("FOVLerpCurve", &CameraController::FOVLerpCurve)
        .Field("FOVLerpSpeed", &CameraController::FOVLerpSpeed)
        .Field("single_setup", &CameraController::single_setup)
        .Field("small_setup", &CameraController::small_setup)
        .Field("large_setup", &CameraController::large_setup);
}

} // namespace ship
