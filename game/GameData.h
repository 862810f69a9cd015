#pragma once

#include <game/TrackDefinition.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The records of the game-data document ("game_data"). Field names are the document's keys.

struct CupData {
    std::string name;
    std::vector<std::string> tracks;
};

struct RaceNode {
    std::string trackId;
    int laps = 0;
    int carCount = 0;
    float ai_skill = 0.0f;

    TrackDefinition GetTrackDefinition() const;
};

struct CarUnlockNode {
    std::string carId;
    int unlockRequirement = 0;
};

struct MapArea {
    std::string id;
    std::string name;
    int unlockRequirement = 0;
    std::vector<RaceNode> raceNodes;
    std::vector<CarUnlockNode> carUnlocks;
};

struct AINameData {
    std::vector<std::string> first_names;
    std::vector<std::string> last_names;
};

struct CarData {
    std::string car_id;
    std::string car_name;
    float speed = 0.0f;
    float acceleration = 0.0f;
    float boost = 0.0f;
    float weapons = 0.0f;
    std::string resource_id;
};

class GameData {
public:
    std::vector<CupData> cups;
    std::vector<int> upgradeCosts;
    AINameData ai_names;
    std::vector<CarData> cars;
    RaceNode tutorialRace;
    std::vector<MapArea> mapAreas;

    // Upgrades go from level 0 to this level, one price per step.
    static constexpr int kMaxUpgradeLevel = 7;
    // AI ships draw their ship from "ship_01" up to this number.
    static constexpr int kShipIdCount = 10;

    // The first ship with this id, or null.
    const CarData* FindCar(std::string_view carId) const;
    // The first area with this id, or null.
    const MapArea* FindArea(std::string_view areaId) const;

    // The document the game runs on, installed by GameManager when it is created (and by tests). Until
    // then an empty document answers, on which every lookup fails with its error line.
    static const GameData& Current();
    static void Install(std::shared_ptr<const GameData> data);
};

} // namespace game
