#pragma once

namespace engine {
class GameObject;
}

namespace ship {

// The ship template the race spawns ("ContinuousCar") and the player's sound rig ("PlayerSounds").
struct ShipTemplates {
    static constexpr const char* kShipTemplate = "ContinuousCar";
    static constexpr const char* kPlayerSoundsTemplate = "PlayerSounds";

    // The ship: root (tag "car", layer "RaceCarTrack") with the rigid body, the solid box that lands,
    // curve follower, force applier and race state; children "CarChild" (a stand-in model the race state
    // replaces), "Trails", "BlobShadow", "Contact" (the repulsion trigger) and "Slipstream".
    static engine::GameObject* BuildShip();
    static engine::GameObject* BuildPlayerSounds();
    // Registers both templates and every ship model of the current game data.
    static void Register();
};

} // namespace ship
