/*
 * Steps the damped spring behind the shake; ObjectShakeInput feeds it unit kicks through AddForce,
 * which FixedUpdate then lets die away.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/input/Input.h>
#include <engine/math/Random.h>
#include <engine/time/Time.h>
#include <ship/ObjectShake.h>

#include <algorithm>
#include <cmath>

namespace ship {

using engine::Vector3;

void ObjectShake::FixedUpdate() {
    const float dt = engine::Time::FixedDeltaTime();
    // With a 0.02 s step and the defaults, each step takes 55 % of the velocity and 25 % of the
    // offset off the velocity. From rest, a unit force gives a velocity of 0.333; one step later
    // velocity and offset are both 0.15.
    const Vector3 a = (-dampingConst * _vel - springConst * _pos) / _m * dt;
    _acc = a;
    _vel += a;
    _pos += _vel;
    if (directlyAffectPosition) {
        transform().SetLocalPosition(_pos);
    }
}

void ObjectShake::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<ObjectShake>("ObjectShake")
        .Field("springConst", &ObjectShake::springConst)
        .Field("dampingConst", &ObjectShake::dampingConst)
        .Field("directlyAffectPosition", &ObjectShake::directlyAffectPosition);
}

void ObjectShakeInput::Update() {
    if (objectShake == nullptr || !engine::Input::GetPointerDown()) {
        return;
    }
    // Uniform over the sphere: a uniform height and a uniform turn about it.
    const float z = engine::Random::Range(-1.0f, 1.0f);
    const float angle = engine::Random::Range(0.0f, 2.0f * engine::Mathf::PI);
    // The lower bound keeps rounding from passing a negative to sqrt. At z = 0.6 the ring is 0.8,
    // so the kick has length 1.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    objectShake->AddForce(Vector3{ring * std::cos(angle), ring * std::sin(angle), z});
}

void ObjectShakeInput::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<ObjectShakeInput>("ObjectShakeInput")
        .Field("ObjectShake", &ObjectShakeInput::objectShake);
}

} // namespace ship
