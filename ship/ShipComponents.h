#pragma once

namespace ship {

// Physics layers of the ships. "RaceCarTrack" (a ship held by its curve follower), "RaceCarFree" (a ship
// flying after a jump or a fall) and "TrackCarCollision" (the track pieces' landing boxes) are the
// game's; "ShipContact" carries the sphere around each ship (repulsion, tutorial markers) and
// "Slipstream" the wake volume behind it.
struct ShipLayers {
    static constexpr int kDefault = 0;
    static constexpr int kRaceCarTrack = 8;
    static constexpr int kRaceCarFree = 9;
    static constexpr int kTrackCarCollision = 10;
    static constexpr int kShipContact = 11;
    static constexpr int kSlipstream = 12;

    // Names the layers and sets which of them meet: only flying ships test the landing boxes (a ship on
    // the track never lands, and skipping those pairs keeps the step cheap); contact spheres meet each
    // other (one pair of ships, one repulsion each) and the default layer (markers, pads, pickups); a
    // wake meets only other ships' contact spheres, so it never sets off a pad, a pickup or the bomb its
    // own ship just dropped.
    static void Configure();
};

// Registers every ship component with its designer fields, the ship templates and the models of every
// ship in the game data (so call it once the game data is installed).
void RegisterShipComponents();

} // namespace ship
