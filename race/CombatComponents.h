#pragma once

namespace race {

// Registers the combat components (WeaponsController, Pickup, ProjectileController, Bomb, Boost) with
// the component registry, and the templates "Pickup", "Projectile" and "Bomb" with the resources.
// Safe to call more than once.
void RegisterCombatComponents();

} // namespace race
