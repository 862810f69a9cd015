#pragma once

#include <string>

namespace game {

struct CarData;

// A ship the player owns, with its purchased upgrade levels (0 to 7 each).
class Ship {
public:
    // Stat indices used by upgrades and their analytics.
    enum StatIndex { Speed = 0, Acceleration = 1, Boost = 2, Weapons = 3, StatCount = 4 };
    // Each purchased level adds this much to the ship's base stat.
    static constexpr float kStatPerLevel = 3.0f;

    std::string shipId;
    int speedUpgradeLevel = 0;
    int accelerationUpgradeLevel = 0;
    int boostUpgradeLevel = 0;
    int weaponsUpgradeLevel = 0;

    Ship() = default;
    explicit Ship(std::string id);

    // The ship's record in the game data; null, after the error line "CAR NOT FOUND: <id>", when the data
    // lacks it.
    const CarData* GetCarData() const;
    // Base stat + 3 per level; 0 when the game data lacks the ship.
    float GetSpeed() const;
    float GetAcceleration() const;
    float GetBoost() const;
    float GetWeapons() const;

    // The level field of a stat index, or null for an index outside 0 to 3.
    int* Level(int statIndex);
    const int* Level(int statIndex) const;

private:
    float Effective(float CarData::*base, int level) const;
};

} // namespace game
