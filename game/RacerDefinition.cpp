#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <game/GameData.h>
#include <game/RacerDefinition.h>

#include <fmt/format.h>

namespace game {

namespace {

const std::string& PickName(const std::vector<std::string>& pool) {
    return pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

} // namespace

RacerDefinition::RacerDefinition(bool isPlayer, std::string carID, int carColor, std::string name) {
    const AINameData& names = GameData::Current().ai_names;
    if (names.first_names.empty() || names.last_names.empty()) {
        engine::Log::Error("AI NAMES NOT FOUND: the game data has an empty name pool");
    } else {
        Name = PickName(names.first_names) + " " + PickName(names.last_names);
    }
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

} // namespace game
