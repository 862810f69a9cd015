/*
 * Builds drivers from random draws and keeps the names on one grid apart. The constructor rolls AI
 * values first, then overwrites ship, colour and name for a player. Callers pass one `taken` set
 * through TakeDistinctName for each driver in turn; a player's name is added unchecked, so players
 * must go before AI drivers to stay unique.
 */
#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <game/GameData.h>
#include <game/RacerDefinition.h>

#include <fmt/format.h>

namespace game {

namespace {

const std::string& PickName(const std::vector<std::string>& pool) {
    // Range excludes its upper bound, so size() fits as the limit; the pool must not be empty,
    // which DrawName checks first.
    return pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

std::string DrawName() {
    const AINameData& names = GameData::Current().ai_names;
    if (names.first_names.empty() || names.last_names.empty()) {
        engine::Log::Error("AI NAMES NOT FOUND: the game data has an empty name pool");
        return {};
    }
    return PickName(names.first_names) + " " + PickName(names.last_names);
}

} // namespace

RacerDefinition::RacerDefinition(bool isPlayer, std::string carID, int carColor, std::string name) {
    Name = DrawName();
    Points = 0;
    Rank = -1;
    Skill = engine::Random::Range(0, 10);
    IsPlayer = isPlayer;
    CarID = fmt::format("ship_{0:02}", engine::Random::Range(1, GameData::kShipIdCount + 1));
    CarColor = engine::Random::Range(1, 4);
    if (isPlayer) {
        CarID = std::move(carID);
        CarColor = carColor;
        Name = std::move(name);
    }
}

void RacerDefinition::TakeDistinctName(std::unordered_set<std::string>& taken) {
    const AINameData& pools = GameData::Current().ai_names;
    if (!IsPlayer) {
        const bool canDraw = !pools.first_names.empty() && !pools.last_names.empty();
        for (int draw = 0; canDraw && draw < kNameDraws && taken.contains(Name); ++draw) {
            Name = DrawName();
        }
        // Numbers go on this saved name, so "Ada Moss 2" is followed by "Ada Moss 3", not "Ada
        // Moss 2 3".
        const std::string drawn = Name;
        for (int number = 2; taken.contains(Name); ++number) {
            Name = fmt::format("{0} {1}", drawn, number);
        }
    }
    taken.insert(Name);
}

} // namespace game
