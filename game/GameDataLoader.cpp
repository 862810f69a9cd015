#include <game/GameDataLoader.h>
#include <game/JsonFields.h>

#include <fmt/format.h>

namespace game {

namespace {

using nlohmann::json;
using namespace json_fields;

RaceNode ReadRaceNode(const json& value, const std::string& pointer) {
    RequireObject(value, pointer);
    RaceNode node;
    node.trackId = StringField(value, "trackId", pointer);
    node.laps = IntField(value, "laps", pointer);
    node.carCount = IntField(value, "carCount", pointer);
    node.ai_skill = FloatField(value, "ai_skill", pointer);
    if (node.laps < 1) {
        throw FieldError(Child(pointer, "laps"), fmt::format("expected at least 1 lap, got {0}", node.laps));
    }
    if (node.carCount < 1) {
        throw FieldError(Child(pointer, "carCount"),
                         fmt::format("expected at least 1 ship (the player's), got {0}", node.carCount));
    }
    return node;
}

CarUnlockNode ReadCarUnlock(const json& value, const std::string& pointer) {
    RequireObject(value, pointer);
    CarUnlockNode unlock;
    unlock.carId = StringField(value, "carId", pointer);
    unlock.unlockRequirement = IntField(value, "unlockRequirement", pointer);
    return unlock;
}

MapArea ReadMapArea(const json& value, const std::string& pointer) {
    RequireObject(value, pointer);
    MapArea area;
    area.id = StringField(value, "id", pointer);
    area.name = StringField(value, "name", pointer);
    area.unlockRequirement = IntField(value, "unlockRequirement", pointer);
    area.raceNodes = ArrayField<RaceNode>(value, "raceNodes", pointer, ReadRaceNode);
    area.carUnlocks = ArrayField<CarUnlockNode>(value, "carUnlocks", pointer, ReadCarUnlock);
    return area;
}

std::string ReadString(const json& value, const std::string& pointer) {
    return String(value, pointer);
}

int ReadInt(const json& value, const std::string& pointer) {
    return Int(value, pointer);
}

CupData ReadCup(const json& value, const std::string& pointer) {
    RequireObject(value, pointer);
    CupData cup;
    cup.name = StringField(value, "name", pointer);
    cup.tracks = ArrayField<std::string>(value, "tracks", pointer, ReadString);
    if (cup.tracks.size() < 4) {
        throw FieldError(Child(pointer, "tracks"),
                         fmt::format("expected at least 4 tracks for a cup, got {0}", cup.tracks.size()));
    }
    return cup;
}

CarData ReadCar(const json& value, const std::string& pointer) {
    RequireObject(value, pointer);
    CarData car;
    car.car_id = StringField(value, "car_id", pointer);
    car.car_name = StringField(value, "car_name", pointer);
    car.speed = FloatField(value, "speed", pointer);
    car.acceleration = FloatField(value, "acceleration", pointer);
    car.boost = FloatField(value, "boost", pointer);
    car.weapons = FloatField(value, "weapons", pointer);
    car.resource_id = StringField(value, "resource_id", pointer);
    return car;
}

std::vector<std::string> ReadNamePool(const json& names, std::string_view key) {
    auto pool = ArrayField<std::string>(names, key, "/ai_names", ReadString);
    if (pool.empty()) {
        throw FieldError(Child("/ai_names", key), "expected at least one name");
    }
    return pool;
}

GameData ReadGameData(const json& root) {
    RequireObject(root, "");
    GameData data;
    data.cups = ArrayField<CupData>(root, "cups", "", ReadCup);
    data.upgradeCosts = ArrayField<int>(root, "upgradeCosts", "", ReadInt);
    if (data.upgradeCosts.size() < static_cast<std::size_t>(GameData::kMaxUpgradeLevel)) {
        throw FieldError("/upgradeCosts", fmt::format("expected at least {0} prices (levels 0 to 6), got {1}",
                                                      GameData::kMaxUpgradeLevel, data.upgradeCosts.size()));
    }
    const json& names = Member(root, "ai_names", "");
    RequireObject(names, "/ai_names");
    data.ai_names.first_names = ReadNamePool(names, "first_names");
    data.ai_names.last_names = ReadNamePool(names, "last_names");
    data.cars = ArrayField<CarData>(root, "cars", "", ReadCar);
    data.tutorialRace = ReadRaceNode(Member(root, "tutorialRace", ""), "/tutorialRace");
    data.mapAreas = ArrayField<MapArea>(root, "mapAreas", "", ReadMapArea);

    for (int number = 1; number <= GameData::kShipIdCount; ++number) {
        std::string id = fmt::format("ship_{0:02}", number);
        if (data.FindCar(id) == nullptr) {
            throw FieldError("/cars", fmt::format("missing the ship \"{0}\" (AI ships draw from ship_01 to ship_{1})",
                                                  id, GameData::kShipIdCount));
        }
    }
    for (std::size_t a = 0; a < data.mapAreas.size(); ++a) {
        const auto& unlocks = data.mapAreas[a].carUnlocks;
        for (std::size_t u = 0; u < unlocks.size(); ++u) {
            if (data.FindCar(unlocks[u].carId) == nullptr) {
                throw FieldError(fmt::format("/mapAreas/{0}/carUnlocks/{1}/carId", a, u),
                                 fmt::format("no ship \"{0}\" in /cars", unlocks[u].carId));
            }
        }
    }
    return data;
}

} // namespace

GameDataLoad GameDataLoader::Parse(std::string_view text, std::string_view fileName) {
    GameDataLoad result;
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& error) {
        result.error = fmt::format("{0}: (document): not valid JSON at byte {1}", fileName, error.byte);
        return result;
    }
    try {
        result.data = ReadGameData(root);
    } catch (const FieldError& error) {
        result.error =
            fmt::format("{0}: {1}: {2}", fileName, error.pointer.empty() ? "(document)" : error.pointer, error.problem);
    }
    return result;
}

} // namespace game
