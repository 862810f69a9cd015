#pragma once

namespace ship {
class CarController;
}

namespace race {

// The face of the race that combat works with: whether the race is in play, the ships in race order,
// and the weapon lesson. The race controller implements it.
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

    // The race of the current world (the first active component implementing this), or null outside a
    // race. Remembered between calls, so projectiles can ask every physics step.
    static ICombatRace* Current();
};

} // namespace race
