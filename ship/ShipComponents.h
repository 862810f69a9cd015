#pragma once

namespace ship {

// Physics layers of the ships. "RaceCarTrack" (a ship held by its curve follower), "RaceCarFree" (a ship
// flying after a jump or a fall) and "TrackCarCollision" (the track pieces' landing boxes) are the
// game's; "ShipContact" carries the ships' repulsion and slipstream triggers.
struct ShipLayers {
    static constexpr int kRaceCarTrack = 8;
    static constexpr int kRaceCarFree = 9;
    static constexpr int kTrackCarCollision = 10;
    static constexpr int kShipContact = 11;

    // Names the layers and sets which of them meet: only flying ships test the landing boxes (a ship on
    // the track never lands, and skipping those pairs keeps the step cheap); the contact and slipstream
    // triggers meet only each other, so one pair of ships makes one repulsion each and pickups, pads,
    // bombs and projectiles meet a ship only through its own box.
    static void Configure();
};

// Registers every ship component with its designer fields, the ship templates and the models of every
// ship in the game data (so call it once the game data is installed).
void RegisterShipComponents();

} // namespace ship
