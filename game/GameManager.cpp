#include <engine/log/Log.h>
#include <engine/resources/Resources.h>
#include <engine/scene/SceneManager.h>
#include <engine/signals/Signals.h>
#include <game/GameDataLoader.h>
#include <game/GameExit.h>
#include <game/GameManager.h>
#include <game/LoadingSignal.h>
#include <game/SaveFailureNotice.h>
#include <game/SaveLoad.h>
#include <game/TamskAnalytics.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace game {

void GameManager::Awake() {
    // The document is the resource "game_data", kept as game_data.json in the assets folder. Its absence is
    // reported here, once, in the same form as its faults.
    std::optional<std::filesystem::path> file = engine::Resources::Resolve(GameDataLoader::kFileName);
    std::error_code error;
    std::optional<std::string> text;
    if (file && std::filesystem::is_regular_file(*file, error)) {
        text = engine::Resources::LoadText(GameDataLoader::kFileName);
    }
    GameDataLoad load;
    if (!text) {
        load.error = fmt::format("{0}: (document): not found in the assets folder {1}", GameDataLoader::kFileName,
                                 engine::Resources::AssetsRoot().string());
    } else {
        load = GameDataLoader::Parse(*text);
    }
    if (load.ok()) {
        game::GameData::Install(std::make_shared<const game::GameData>(std::move(*load.data)));
        _hasGameData = true;
    } else {
        // Nothing works without the game data: stop rather than run on an empty world.
        engine::Log::Error("{0}", load.error);
        _gameDataError = load.error;
        GameExit::Request(1);
    }
    SaveLoad::Load();
    SaveFailureNotice::Create();
    engine::DontDestroyOnLoad(&gameObject());
    _sleepTimeout = kSleepTimeoutNever;
}

void GameManager::LoadScene(const char* name, bool announceLoading) {
    if (!_hasGameData) {
        return;
    }
    if (announceLoading) {
        engine::Signals::Get<LoadingSignal>().Dispatch(true);
    }
    engine::SceneManager::LoadScene(name);
}

void GameManager::LoadLevelSelect() {
    LoadScene(kRaceSelectScene, true);
}

void GameManager::LoadRaceNode(const game::RaceNode& raceNode, const game::MapArea* mapArea) {
    if (!_hasGameData) {
        return;
    }
    TamskAnalytics::RaceStarted(raceNode);
    _raceNode = raceNode;
    _mapArea = mapArea != nullptr ? std::optional<game::MapArea>(*mapArea) : std::nullopt;
    LoadScene(kRaceScene, true);
}

void GameManager::LoadTutorial() {
    LoadRaceNode(GameData().tutorialRace, nullptr);
}

void GameManager::StartCup(const CupDefinition& raceDefinition) {
    _raceDefinition = raceDefinition;
    // A cup race is set up from the cup alone: a race node or area left from an earlier race would take
    // its place and pay the cup race into that node.
    _raceNode.reset();
    _mapArea.reset();
    LoadScene(kRaceScene, false);
}

void GameManager::RestartRace() {
    if (_raceNode) {
        game::RaceNode node = *_raceNode;
        std::optional<game::MapArea> area = _mapArea;
        LoadRaceNode(node, area ? &*area : nullptr);
        return;
    }
    // A cup race (the cup stays on the race it was at) or a track raced on its own.
    LoadScene(kRaceScene, true);
}

void GameManager::LoadNextLevel() {
    if (!_raceDefinition) {
        engine::Log::Error("CUP NOT FOUND: no cup is running");
        return;
    }
    if (_raceDefinition->IsThisFinalTrack()) {
        LoadLevelSelect();
        return;
    }
    _raceDefinition->MoveCupForward();
    LoadScene(kRaceScene, true);
}

const CarData* GameManager::GetCarDataFromId(std::string_view carId) const {
    const CarData* car = GameData().FindCar(carId);
    if (car == nullptr) {
        engine::Log::Error("CAR NOT FOUND: {0}", carId);
    }
    return car;
}

} // namespace game
