/*
 * Resolves a ship's stats by combining its record in the current game data with the levels stored
 * on the ship. The four getters go through Effective, which looks the record up on each call, so a
 * ship missing from the data logs an error each time a stat is read.
 */
#include <engine/log/Log.h>
#include <game/GameData.h>
#include <game/Ship.h>

#include <utility>

namespace game {

Ship::Ship(std::string id) : shipId(std::move(id)) {}

const CarData* Ship::GetCarData() const {
    const CarData* car = GameData::Current().FindCar(shipId);
    if (car == nullptr) {
        engine::Log::Error("CAR NOT FOUND: {0}", shipId);
    }
    return car;
}

float Ship::Effective(float CarData::*base, int level) const {
    const CarData* car = GetCarData();
    // A base of 20 at level 2 gives 20 + 3 * 2 = 26.
    return car != nullptr ? car->*base + kStatPerLevel * static_cast<float>(level) : 0.0f;
}

float Ship::GetSpeed() const {
    return Effective(&CarData::speed, speedUpgradeLevel);
}
float Ship::GetAcceleration() const {
    return Effective(&CarData::acceleration, accelerationUpgradeLevel);
}
float Ship::GetBoost() const {
    return Effective(&CarData::boost, boostUpgradeLevel);
}
float Ship::GetWeapons() const {
    return Effective(&CarData::weapons, weaponsUpgradeLevel);
}

int* Ship::Level(int statIndex) {
    // as_const picks the const overload, without which this would call itself forever; casting
    // const away is sound because this object is not const here.
    return const_cast<int*>(std::as_const(*this).Level(statIndex));
}

const int* Ship::Level(int statIndex) const {
    switch (statIndex) {
    case Speed:
        return &speedUpgradeLevel;
    case Acceleration:
        return &accelerationUpgradeLevel;
    case Boost:
        return &boostUpgradeLevel;
    case Weapons:
        return &weaponsUpgradeLevel;
    default:
        return nullptr;
    }
}

} // namespace game
