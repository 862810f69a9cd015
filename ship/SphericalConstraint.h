#pragma once

#include <engine/core/Component.h>

namespace engine {
class Rigidbody;
} // namespace engine

namespace ship {

// Keeps a body on a sphere of radius r around the world origin, up pointing away from the centre.
class SphericalConstraint : public engine::Component {
public:
    static constexpr float kPull = 0.1f;

    float r = 0.0f;

    void Awake() override;
    void FixedUpdate() override;

    static void RegisterType();

private:
    engine::Rigidbody* _rigidbody = nullptr;
};

} // namespace ship
