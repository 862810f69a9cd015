#pragma once

namespace ship {
class CarController;
}

namespace race {

// The face of the race that combat works with: whether the race is in play, the ships in race order,
// and the weapon lesson. It is the race controller's, unless a stand-in (a test's or a tool's race)
// has been put in its place.
class ICombatRace {
public:
    virtual ~ICombatRace() = default;

    // False before the start signal (and after the race is over): pickups cannot be used then.
    virtual bool IsInPlay() const = 0;
    // The ships in race order, leader first (the race controller's AllCars).
    virtual int CombatShipCount() const = 0;
    virtual ship::CarController* CombatShipAt(int index) const = 0;
    // Opens the weapon lesson, which pauses the race until the player confirms it.
    virtual void ShowWeaponTutorial() = 0;

    // The stand-in while there is one, else the race controller of the current scene, else null.
    // Cheap: projectiles ask every physics step.
    static ICombatRace* Current();
    // Puts `race` in the race controller's place in the current scene (null takes it away again); a scene load
    // takes it away too.
    static void SetStandIn(ICombatRace* race);
};

} // namespace race
