#pragma once

#include <engine/core/Component.h>

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace track {

// Sits on every built track piece: makes the piece one kinematic body that gathers the trigger contacts
// of all its landing boxes, and tells a ship that enters one which piece it has landed on.
class CarTrackCollisionHandler : public engine::Component {
public:
    // Called by the track builder once the piece is built: takes the piece's body or adds one, with
    // continuous collision detection, no gravity, kinematic.
    void Init();
    engine::Rigidbody* Body() const { return _rigidbody; }

    // A collider entering any landing box of this piece; a ship (an object whose components include an
    // ITrackCollisionReceiver) is handed this piece's combined definition.
    void OnTriggerEnter(engine::Collider& car) override;

private:
    engine::Rigidbody* _rigidbody = nullptr;
};

} // namespace track
