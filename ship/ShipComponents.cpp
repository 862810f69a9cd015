/*
 * Sets up what the ships need from the engine before any is built: named physics layers with their
 * collision rules, and the registry entries for components and templates. Both functions change
 * engine-wide state rather than a single ship.
 */
#include <engine/core/Layers.h>
#include <engine/physics/Physics.h>
#include <ship/AICarController.h>
#include <ship/CameraController.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>
#include <ship/NaturalCarController.h>
#include <ship/ObjectShake.h>
#include <ship/PlayerInputController.h>
#include <ship/PlayerShip.h>
#include <ship/PlayerSoundController.h>
#include <ship/ShipComponents.h>
#include <ship/ShipTemplates.h>
#include <ship/SlipstreamController.h>
#include <ship/SphericalConstraint.h>
#include <ship/TriggerCollisionHandler.h>

namespace ship {

void ShipLayers::Configure() {
    engine::Layers::Define(kRaceCarTrack, "RaceCarTrack");
    engine::Layers::Define(kRaceCarFree, "RaceCarFree");
    engine::Layers::Define(kTrackCarCollision, "TrackCarCollision");
    engine::Layers::Define(kShipContact, "ShipContact");
    engine::Layers::Define(kSlipstream, "Slipstream");
    engine::Physics::IgnoreLayerCollision(kRaceCarTrack, kTrackCarCollision);
    // The explicit false keeps this pair colliding even if it was ignored before, so a ship's
    // layer alone decides whether it can land.
    engine::Physics::IgnoreLayerCollision(kRaceCarFree, kTrackCarCollision, false);
    for (int layer = 0; layer < engine::Layers::kCount; ++layer) {
        // The last argument is true to ignore a pair: layer 0 gives false, so contact spheres meet
        // it, while layer 8 gives true and is skipped.
        engine::Physics::IgnoreLayerCollision(kShipContact, layer, layer != kDefault && layer != kShipContact);
        engine::Physics::IgnoreLayerCollision(kSlipstream, layer, layer != kShipContact);
    }
}

// A new ship component needs its own RegisterType call here.
void RegisterShipComponents() {
    CurveFollowController::RegisterType();
    CarController::RegisterType();
    GenericInputController::RegisterType();
    PlayerInputController::RegisterType();
    PlayerShip::RegisterType();
    AICarController::RegisterType();
    TriggerCollisionHandler::RegisterType();
    SlipstreamController::RegisterType();
    SphericalConstraint::RegisterType();
    CameraController::RegisterType();
    ObjectShake::RegisterType();
    ObjectShakeInput::RegisterType();
    PlayerSoundController::RegisterType();
    NaturalCarController::RegisterType();
    // Runs after the component types, so they are already in the registry when the templates are
    // added.
    ShipTemplates::Register();
}

} // namespace ship
