#pragma once

#include <engine/core/Component.h>
#include <engine/math/Vector3.h>

namespace ship {

// A small spring-damper whose offset shakes the chase camera. The velocity is added to the offset once
// per step, not scaled by the step, so the constants are per-step gains (see the defaults).
class ObjectShake : public engine::Component {
public:
    // About 4 Hz with a damping ratio near 0.55: a kick dies away within a fifth of a second.
    float springConst = 37.5f;
    float dampingConst = 82.5f;
    bool directlyAffectPosition = true;

    void AddForce(const engine::Vector3& force) { _vel += force / _m; }
    engine::Vector3 GetPosition() const { return _pos; }
    engine::Vector3 GetVelocity() const { return _vel; }

    void FixedUpdate() override;

    static void RegisterType();

private:
    float _m = 3.0f;
    engine::Vector3 _pos;
    engine::Vector3 _vel;
    engine::Vector3 _acc;
};

// A test component: every tap kicks the shake in a random direction.
class ObjectShakeInput : public engine::Component {
public:
    ObjectShake* objectShake = nullptr;

    void Update() override;

    static void RegisterType();
};

} // namespace ship
