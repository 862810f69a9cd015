#pragma once

#include <engine/core/Component.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>
#include <engine/render/Camera.h>
#include <engine/tween/Tween.h>

#include <vector>

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace ship {

class CarController;
class ObjectShake;

// The chase camera of a local player's ship: behind and above it, turned most of the way to the ship's
// orientation and pitched a little down, widening its view while the ship boosts, shaken by the ship's
// own jolts, and pulled back while the ship is being put back after a fall.
class CameraController : public engine::Component {
public:
    static constexpr float kOrientationBlend = 0.6f;
    static constexpr float kDownPitch = 5.0f;
    static constexpr float kAccelerationSmoothing = 0.6f;
    static constexpr float kShakeFloor = -0.8f;
    static constexpr float kDoomDistance = 30.0f;
    static constexpr float kDoomPullBackSeconds = 1.0f;

    float distance = 6.0f;
    float height = 1.5f;
    float _standardFOV = 65.0f;
    float _fastFOV = 100.0f;
    // Keys (fraction, value) of the widening curve, eased between keys with flat ends; the default is a
    // smooth monotonic S from 0 to 1.
    std::vector<engine::Vector2> FOVLerpCurve{{0.0f, 0.0f}, {1.0f, 1.0f}};
    float FOVLerpSpeed = 2.0f;
    std::vector<engine::ViewportRect> single_setup{{0.0f, 0.0f, 1.0f, 1.0f}};
    std::vector<engine::ViewportRect> small_setup{{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}};
    std::vector<engine::ViewportRect> large_setup{
        {0.0f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.5f, 0.5f}};

    void SetTarget(engine::Transform* target, int carNumber, int totalCars);
    engine::Vector3 GetTargetPosition() const;
    void SetDoomStart();
    void SetDoomEnd();
    float BoostLerpFraction() const { return _FOVLerpFraction; }
    float EvaluateFOVLerpCurve(float fraction) const;
    engine::Vector3 GetSmoothedLocalAcc() const { return _smoothedLocalAcc; }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void RegisterType();

private:
    engine::Transform* _target = nullptr;
    engine::Camera* _camera = nullptr;
    engine::Rigidbody* _carRigidbody = nullptr;
    engine::Vector3 _prevLocalVelocity;
    engine::Vector3 _localAcc;
    engine::Vector3 _smoothedLocalAcc;
    float _FOVLerpFraction = 0.0f;
    CarController* _carController = nullptr;
    ObjectShake* _objectShake = nullptr;
    float _startDistance = 6.0f;
    engine::Tween _doomTween;
};

} // namespace ship
