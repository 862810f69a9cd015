#pragma once

#include <game/CupDefinition.h>
#include <game/GameData.h>
#include <game/SingletonComponent.h>

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The game-wide object: owns the parsed game data, holds the race being raced and moves the player between
// scenes. Created by the first GameManager::Instance(), it lives until the game ends.
class GameManager : public SingletonComponent<GameManager> {
public:
    static constexpr const char* kRaceSelectScene = "RaceSelect";
    static constexpr const char* kRaceScene = "RaceScene_Working";
    // The display never dims or locks while the game runs.
    static constexpr int kSleepTimeoutNever = -1;

    void LoadLevelSelect();
    void LoadRaceNode(const game::RaceNode& raceNode, const game::MapArea* mapArea);
    // The tutorial race is the only race without an area.
    void LoadTutorial();
    void StartCup(const CupDefinition& raceDefinition);
    // The race being raced, again from its start: the same race node, or the same race of the cup.
    void RestartRace();
    // The next race of the running cup, or back to "RaceSelect" after its last race. Without a running cup:
    // one error line and nothing happens.
    void LoadNextLevel();
    // The first ship with this id; null after the error line "CAR NOT FOUND: <id>".
    const CarData* GetCarDataFromId(std::string_view carId) const;

    const game::GameData& GameData() const { return game::GameData::Current(); }
    // False when the game data could not be read: the error line is written, the program is asked to end
    // with exit code 1 and no scene is loaded.
    bool HasGameData() const { return _hasGameData; }
    // Why the game data could not be read ("game_data.json: /cars/3/speed: ..."); empty when it was.
    const std::string& GameDataError() const { return _gameDataError; }

    // The race being raced (none before the first), and its area (none for the tutorial race).
    const std::optional<game::RaceNode>& RaceNode() const { return _raceNode; }
    void SetRaceNode(std::optional<game::RaceNode> raceNode) { _raceNode = std::move(raceNode); }
    const std::optional<game::MapArea>& MapArea() const { return _mapArea; }
    void SetMapArea(std::optional<game::MapArea> mapArea) { _mapArea = std::move(mapArea); }
    // The cup of the cup flow, or null.
    CupDefinition* RaceDefinition() { return _raceDefinition ? &*_raceDefinition : nullptr; }

    // What the display's sleep timeout was set to (the platform layer applies it).
    static int SleepTimeout() { return _sleepTimeout; }

protected:
    // Replaces the singleton's creation step: read the game data and the profile, stay across scene loads.
    void Awake() override;

private:
    void LoadScene(const char* name, bool announceLoading);

    bool _hasGameData = false;
    std::string _gameDataError;
    std::optional<CupDefinition> _raceDefinition;
    std::optional<game::RaceNode> _raceNode;
    std::optional<game::MapArea> _mapArea;
    static inline int _sleepTimeout = 0;
};

} // namespace game
