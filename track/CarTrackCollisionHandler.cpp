/*
 * Passes a trigger contact on a track piece to the object that entered it. Init prepares the body,
 * and OnTriggerEnter looks up the piece's definition and hands it to the first receiver among the
 * other object's components.
 */
#include <curves/CurveDefinition.h>
#include <engine/core/GameObject.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>
#include <track/CarTrackCollisionHandler.h>
#include <track/ITrackCollisionReceiver.h>
#include <track/TrackBuilder.h>

namespace track {

void CarTrackCollisionHandler::Init() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    if (_rigidbody == nullptr) {
        _rigidbody = gameObject().AddComponent<engine::Rigidbody>();
    }
    _rigidbody->SetCollisionDetection(engine::Rigidbody::CollisionDetectionMode::Continuous);
    _rigidbody->SetUseGravity(false);
    // Kinematic, so that contacts and forces do not move the track piece.
    _rigidbody->SetIsKinematic(true);
}

void CarTrackCollisionHandler::OnTriggerEnter(engine::Collider& car) {
    // The definition is fetched at each contact, not stored, so a rebuilt piece is reported with
    // its current one. Without a builder or a definition the contact is ignored.
    auto* builder = GetComponent<TrackBuilder>();
    curves::CurveDefinition* piece = builder != nullptr ? builder->GetCurveDefinition() : nullptr;
    if (piece == nullptr) {
        return;
    }
    // The receiver is an interface beside engine::Component, so it is looked for by cross-casting.
    for (const auto& component : car.gameObject().Components()) {
        if (auto* receiver = dynamic_cast<ITrackCollisionReceiver*>(component.get())) {
            receiver->OnTrackCollision(*piece);
            // Stops at the first receiver, so one contact is reported once per entering collider.
            return;
        }
    }
}

} // namespace track
