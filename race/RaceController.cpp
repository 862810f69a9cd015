#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/Resources.h>
#include <engine/signals/Signals.h>
#include <game/GameExit.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <game/LoadingSignal.h>
#include <game/PrefKeys.h>
#include <game/SaveLoad.h>
#include <game/TamskAnalytics.h>
#include <race/CupStandings.h>
#include <race/RaceController.h>
#include <race/RankingEntryUtils.h>
#include <race/TimeTrial.h>
#include <race/WeaponsController.h>
#include <ship/CameraController.h>
#include <ship/CarController.h>
#include <ship/ShipInterfaces.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/StartFinishBannerSimple.h>
#include <track/StartGrid.h>

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

namespace race {

namespace {

// The ship template belongs to the ship code, which cannot know the race's weapon slot: the race fits
// the slot to the template once, so that every ship it spawns wakes with one and hands it its model.
engine::GameObject* LoadShipTemplate() {
    engine::GameObject* shipTemplate = engine::Resources::Load(RaceController::kShipTemplate);
    if (shipTemplate != nullptr && shipTemplate->GetComponent<WeaponsController>() == nullptr) {
        shipTemplate->AddComponent<WeaponsController>();
    }
    return shipTemplate;
}

// A race scene without a race node races at full skill.
constexpr float kDefaultAiSkill = 1.0f;
constexpr const char* kTutorialTrackId = "tutorialTrack";
// The best results the race select shows are kept at difficulty 0, the only difficulty the game races.
constexpr int kBestResultsDifficulty = 0;
// The mobile input library's scene object has no part in this game; a scene that carries one drops it.
constexpr const char* kInputManagerObject = "InputManager";

} // namespace

namespace {

// The scene's race: set when its controller starts, gone with the scene.
struct SceneRace {
    RaceController* controller = nullptr;
};

} // namespace

RaceController* RaceController::Instance() {
    engine::World* world = engine::World::CurrentOrNull();
    return world != nullptr ? world->SceneShared<SceneRace>().controller : nullptr;
}

void RaceController::Start() {
    engine::World::Current().SceneShared<SceneRace>().controller = this;
    ship::ITrafficSpawner::SetCurrent(this);
    if (engine::GameObject* inputManager = engine::GameObject::Find(kInputManagerObject)) {
        engine::Log::Info("Removing the input manager: the race HUD drives the player's ship");
        engine::Destroy(inputManager);
    }
    if (raceNodeResults != nullptr) {
        raceNodeResults->gameObject().SetActive(false);
    }
    if (cupResults != nullptr) {
        cupResults->gameObject().SetActive(false);
    }
    std::optional<game::TrackDefinition> definition;
    if (game::GameManager* manager = game::GameManager::Instance(); manager != nullptr && manager->RaceNode()) {
        _raceNode = *manager->RaceNode();
        definition = _raceNode->GetTrackDefinition();
    } else if (manager != nullptr && manager->RaceDefinition() != nullptr) {
        // A cup race has no race node: the cup's current track sets it up, and its AI races at full skill.
        _isCupRace = true;
        definition = manager->RaceDefinition()->GetTrackDefinition();
    }
    if (definition) {
        trackName = definition->TrackName;
        numPlayers = definition->NumLocalPlayers;
        noCars = definition->NumAI;
        noLaps = definition->NumLaps;
    }
    timeTrial = timeTrial || TimeTrial::TakeRequest();
    if (timeTrial) {
        noCars = 1;
        noLaps = TimeTrial::kLaps;
    }
    AllCars.clear();
    if (trackName != kBlankTrack) {
        if (engine::GameObject* trackTemplate = engine::Resources::Load("Tracks/" + trackName)) {
            _trackRoot = engine::Instantiate(*trackTemplate);
            _trackResourceName = trackTemplate->name;
        }
    }
    std::vector<track::MasterTrackBuilder*> masters;
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag("racetrack")) {
        if (auto* master = object->GetComponent<track::MasterTrackBuilder>()) {
            masters.push_back(master);
        }
    }
    track::RaceTrackBuild build = track::RaceTrackBuild::Build(masters);
    _startCurveDef = build.startSegment;
    _startTrackBuilder = build.startTrackBuilder;
    engine::StartRoutine(*this, DelayedInit());
    PlaceStartBanner(_startTrackBuilder);
}

engine::GameObject* RaceController::PlaceStartBanner(track::TrackBuilder* startTrackBuilder) {
    engine::GameObject* bannerTemplate = engine::Resources::Load(kBannerTemplate);
    if (bannerTemplate == nullptr) {
        return nullptr;
    }
    engine::GameObject* banner = engine::Instantiate(*bannerTemplate);
    if (auto* simple = banner->GetComponent<track::StartFinishBannerSimple>()) {
        simple->Init(startTrackBuilder);
    }
    return banner;
}

engine::GameObject* RaceController::PlaceStartBox(const curves::CurvePoint& startPoint,
                                                  const engine::Vector3& position) {
    engine::GameObject* startBox = engine::Resources::Load(kStartBoxTemplate);
    if (startBox == nullptr) {
        return nullptr;
    }
    return engine::Instantiate(*startBox, position,
                               engine::Quaternion::LookRotation(startPoint.tangent, startPoint.up));
}

void RaceController::OnDestroy() {
    if (SceneRace& race = engine::World::Current().SceneShared<SceneRace>(); race.controller == this) {
        race.controller = nullptr;
    }
    if (ship::ITrafficSpawner::Current() == this) {
        ship::ITrafficSpawner::SetCurrent(nullptr);
    }
}

engine::Routine RaceController::DelayedInit() {
    co_await engine::WaitForSeconds(kInitDelay);
    engine::Signals::Get<game::LoadingSignal>().Dispatch(false);
    Init();
}

curves::CurveDefinition* RaceController::GridPiece() {
    if (!startAt) {
        return _startCurveDef;
    }
    engine::GameObject* root = _trackRoot.Get();
    curves::CurveDefinition* piece =
        root != nullptr ? startAt->FindPiece(*root, _trackResourceName, _startAtProblem) : nullptr;
    if (piece == nullptr) {
        if (root == nullptr) {
            _startAtProblem = "the race has no track to start on";
        }
        _startAtProblem = fmt::format("--start-at {0}: {1}", startAt->Text(), _startAtProblem);
        if (reportsBadStartPlace) {
            engine::Log::Error("{0}", _startAtProblem);
            game::GameExit::Request(kExitBadStartPlace);
        } else {
            engine::Log::Info("{0}", _startAtProblem);
        }
    }
    return piece;
}

float RaceController::AiSkill() const {
    return _raceNode ? _raceNode->ai_skill : kDefaultAiSkill;
}

void RaceController::Init() {
    _isInit = true;
    if (_startCurveDef == nullptr || _startCurveDef->curvePoints.empty()) {
        engine::Log::Error("No start piece: the race has no grid");
        return;
    }
    curves::CurveDefinition* gridPiece = GridPiece();
    if (gridPiece == nullptr) {
        return;
    }
    const track::StartGrid grid{gapBetweenRows, lateralGaps};
    const int perRow = grid.ShipsPerRow(*gridPiece);
    if (perRow <= 0) {
        engine::Log::Error("{0} narrower than one grid column: the race has no grid",
                           startAt ? startAt->piece : std::string("Start piece"));
        return;
    }
    playerCars.assign(static_cast<std::size_t>(std::max(numPlayers, 0)), nullptr);
    raceUIArray.assign(static_cast<std::size_t>(std::max(numPlayers, 0)), nullptr);
    _shipTemplate = LoadShipTemplate();
    if (_shipTemplate == nullptr) {
        return;
    }
    if (timeTrial) {
        // The lap alone against the clock: nothing on the track to pick up.
        for (engine::GameObject* pickup : engine::GameObject::FindGameObjectsWithTag("pickup")) {
            engine::Destroy(pickup);
        }
    }
    game::GameManager* manager = game::GameManager::Instance();
    const std::vector<game::RacerDefinition>* cupDrivers =
        _isCupRace && manager != nullptr && manager->RaceDefinition() != nullptr ? &manager->RaceDefinition()->AIDrivers
                                                                                 : nullptr;
    for (int slot = 0; slot < noCars; ++slot) {
        std::optional<track::StartGrid::Slot> place =
            startAt ? grid.SlotBehind(*gridPiece, startAt->distance, slot) : grid.SlotAt(*_startCurveDef, slot);
        if (!place && startAt) {
            engine::Log::Warning("{0}: {1} of {2} ships fit behind the place on its piece", startAt->Text(), slot,
                                 noCars);
            break;
        }
        if (!place) {
            engine::Log::Error("Start piece too short for grid row {0}", slot / perRow);
            break;
        }
        const curves::CurvePoint* point = place->point.get();
        const engine::Vector3& gridPosition = place->position;
        int carNo = (!raceAsAI && slot < numPlayers) ? slot : -1;
        if (cupDrivers != nullptr && static_cast<std::size_t>(slot) < cupDrivers->size()) {
            // The cup's drivers fill the grid in their order, the player's in slot 0.
            if (ship::CarController* car = GenerateCarOn(*gridPiece, *point, gridPosition, !startAt,
                                                         (*cupDrivers)[static_cast<std::size_t>(slot)], carNo, slot)) {
                _cupDriverOfCar[car] = slot;
            }
            continue;
        }
        game::RacerDefinition driver(false, "", 1, "");
        // Launch bays stand on the grid only: part way round the lap they would be walls on the racing line.
        GenerateCarOn(*gridPiece, *point, gridPosition, !startAt, driver, carNo, slot);
    }
    engine::StartRoutine(*this, Countdown(kCountdownFrom));
    SortCars();
    for (std::size_t i = 0; i < raceUIArray.size(); ++i) {
        UpdateRaceUI(raceUIArray[i], playerCars[i]);
    }
    if (skipCountdown && !playerCars.empty() && playerCars.front() != nullptr) {
        playerCars.front()->SetAsRollingStart(kRollingStartPush);
    }
}

curves::CurvePointPtr RaceController::GetStartPosition(const curves::CurveDefinition& curveDefinition, int row) const {
    return track::StartGrid::PointAtDistance(curveDefinition, gapBetweenRows * static_cast<float>(row));
}

ship::CarController* RaceController::GenerateCar(const curves::CurvePoint& startPoint,
                                                 const engine::Vector3& startPosition, bool generateStartBox,
                                                 const game::RacerDefinition& racerDefinition, int carNo,
                                                 int gridSlot) {
    if (_startCurveDef == nullptr) {
        return nullptr;
    }
    return GenerateCarOn(*_startCurveDef, startPoint, startPosition, generateStartBox, racerDefinition, carNo,
                         gridSlot);
}

ship::CarController* RaceController::SpawnTrafficCar(curves::CurveDefinition& piece, const curves::CurvePoint& point,
                                                     const engine::Vector3& position) {
    // After the finish the player's ship laps on under the AI behind the results: it brings no more traffic.
    if (_isRaceOver) {
        return nullptr;
    }
    // Put on the start piece, as the grid is, a ship passing the marker on a later piece would be
    // projected onto a point far behind it and flung there by the hover spring.
    return GenerateCarOn(piece, point, position, false, game::RacerDefinition(false, "", 1, ""), -1, -1);
}

ship::CarController* RaceController::GenerateCarOn(curves::CurveDefinition& piece, const curves::CurvePoint& startPoint,
                                                   const engine::Vector3& startPosition, bool generateStartBox,
                                                   const game::RacerDefinition& racerDefinition, int carNo,
                                                   int gridSlot) {
    if (_shipTemplate == nullptr) {
        _shipTemplate = LoadShipTemplate();
    }
    if (_shipTemplate == nullptr) {
        return nullptr;
    }
    engine::GameObject* shipObject =
        engine::Instantiate(*_shipTemplate, engine::Vector3{}, engine::Quaternion::Identity());
    if (generateStartBox) {
        PlaceStartBox(startPoint, startPosition);
    }
    auto* car = shipObject->GetComponent<ship::CarController>();
    if (car == nullptr) {
        engine::Log::Error("Ship template {0} has no CarController", kShipTemplate);
        return nullptr;
    }
    if (!car->IsComplete()) {
        // The ship has said what its template lacks; a ship without its parts stays off the grid.
        engine::DestroyImmediate(shipObject);
        return nullptr;
    }
    // Every driver of the field goes by a name of their own.
    game::RacerDefinition driver = racerDefinition;
    std::unordered_set<std::string> names;
    for (const ship::CarController* other : AllCars) {
        if (other->GetRacerDefinition()) {
            names.insert(other->GetRacerDefinition()->Name);
        }
    }
    driver.TakeDistinctName(names);
    ship::CarController::Settings settings;
    settings.startPosition = startPosition + startPoint.up;
    settings.playerNumber = carNo;
    settings.totalLaps = noLaps;
    settings.racerDefinition = driver;
    settings.playerCarID = game::SaveLoad::GetUser().SelectedShipId;
    settings.gridSlot = gridSlot;
    settings.aiSkill = AiSkill();
    car->Init(piece, settings);
    AllCars.push_back(car);
    if (raceAsAI && gridSlot == 0) {
        // A race of AI ships alone (a designer's picture or window) is watched from behind the pole ship, and
        // the HUD follows that ship.
        if (auto* camera = chaseCamera != nullptr ? chaseCamera->GetComponent<ship::CameraController>() : nullptr) {
            camera->SetTarget(&shipObject->transform(), 0, 1);
        }
        _watchedCar = car;
        _watchedHud = raceUI;
        if (_watchedHud != nullptr) {
            _watchedHud->SetLapTotalLapCount(noLaps);
            _watchedHud->SetTotalCars(noCars);
        }
    }
    if (carNo >= 0 && static_cast<std::size_t>(carNo) < playerCars.size()) {
        playerCars[static_cast<std::size_t>(carNo)] = car;
        if (chaseCamera != nullptr) {
            if (auto* camera = chaseCamera->GetComponent<ship::CameraController>()) {
                camera->SetTarget(&shipObject->transform(), carNo, numPlayers);
            }
        }
        raceUIArray[static_cast<std::size_t>(carNo)] = raceUI;
        if (raceUI != nullptr) {
            raceUI->SetLapTotalLapCount(noLaps);
            raceUI->SetTotalCars(noCars);
            car->SetRaceUI(dynamic_cast<ship::IPlayerControls*>(raceUI));
        }
    }
    return car;
}

engine::Routine RaceController::Countdown(int delay) {
    if (skipCountdown) {
        SetCountdownTextOnAllCameras(-1);
    } else {
        for (int i = 0; i < delay; ++i) {
            SetCountdownTextOnAllCameras(delay - i);
            co_await engine::WaitForSeconds(1.0f);
        }
        SetCountdownTextOnAllCameras(0);
    }
    for (ship::CarController* car : AllCars) {
        car->StartRace();
    }
    _isInPlay = true;
    co_await engine::WaitForSeconds(1.0f);
    SetCountdownTextOnAllCameras(-1);
    if (!game::GameSetup::Options().insideEditor && !engine::Prefs::HasKey(game::PrefKeys::RaceTutorial) &&
        MovementTutorial != nullptr) {
        MovementTutorial->Show();
    }
}

void RaceController::SetCountdownTextOnAllCameras(int time) {
    for (IRaceUI* hud : raceUIArray) {
        if (hud != nullptr) {
            hud->SetCountdownText(time);
        }
    }
    if (_watchedHud != nullptr) {
        _watchedHud->SetCountdownText(time);
    }
}

void RaceController::EndRaceNow() {
    if (!_isRaceOver && !raceUIArray.empty() && !playerCars.empty() && playerCars.front() != nullptr) {
        SetRaceOver(raceUIArray.front(), playerCars.front());
    }
}

void RaceController::Update() {
    if (_isRaceOver || !_isInPlay) {
        return;
    }
    ++_count;
    for (std::size_t i = 0; i < raceUIArray.size() && !_isRaceOver; ++i) {
        UpdateRaceUI(raceUIArray[i], playerCars[i]);
    }
    UpdateWatchedUI();
    if (_count % kSortInterval == 0) {
        SortCars();
    }
}

void RaceController::UpdateWatchedUI() {
    ship::CarController* car = _watchedCar.Get();
    IRaceUI* hud = _watchedHud;
    if (car == nullptr || hud == nullptr || _watchedFinished) {
        return;
    }
    hud->UpdateTime();
    if (car->GetLapCount() >= noLaps) {
        // The label stays on the last lap and the clock stops on the ship's race time.
        hud->SetFinalLap(noLaps);
        _watchedFinished = true;
        return;
    }
    hud->SetLapCount(car->GetLapCount());
    ShowSpeedAndPlace(hud, car);
}

void RaceController::UpdateRaceUI(IRaceUI* hud, ship::CarController* car) {
    if (hud == nullptr || car == nullptr) {
        return;
    }
    // The race clock starts at "Go!": the grid's own update (on the long loading frame) adds nothing.
    if (_isInPlay) {
        hud->UpdateTime();
    }
    hud->SetLapDebugText(car->GetLapCount(), car->GetGraphLayer(), car->GetLayerDist());
    hud->SetBoostingFraction(car->GetIsBoosting() ? 1.0f : 0.0f);
    if (car->GetLapCount() >= noLaps) {
        SetRaceOver(hud, car);
        return;
    }
    // The lap count every frame, not with the speed and place: a lap's time on the HUD ends on the frame the lap
    // does, not up to four frames later.
    hud->SetLapCount(car->GetLapCount());
    ShowSpeedAndPlace(hud, car);
}

void RaceController::ShowSpeedAndPlace(IRaceUI* hud, ship::CarController* car) {
    // On the frames the standings are sorted, so the place shown is the sorted one.
    if (_count % kSortInterval == 0) {
        hud->SetVelocity(car->GetSpeed());
        auto at = std::find(AllCars.begin(), AllCars.end(), car);
        hud->SetPosition(static_cast<int>(at - AllCars.begin()), static_cast<int>(AllCars.size()));
    }
}

void RaceController::SortCars() {
    std::erase_if(AllCars, [](const ship::CarController* car) { return car == nullptr || !car->IsAlive; });
    std::sort(AllCars.begin(), AllCars.end(), [](const ship::CarController* a, const ship::CarController* b) {
        if (a->GetLapCount() != b->GetLapCount()) {
            return a->GetLapCount() > b->GetLapCount();
        }
        if (a->GetGraphLayer() != b->GetGraphLayer()) {
            return a->GetGraphLayer() > b->GetGraphLayer();
        }
        return a->GetLayerDist() > b->GetLayerDist();
    });
}

void RaceController::SetRaceOver(IRaceUI* hud, ship::CarController* carController) {
    if (_isRaceOver || carController == nullptr) {
        return;
    }
    ship::CarController* player = playerCars.empty() ? nullptr : playerCars.front();
    float raceTime = player != nullptr ? player->GetTotalRaceTime() : carController->GetTotalRaceTime();
    engine::Log::Info("RACE TIME: {0}", raceTime);
    SortCars();
    auto bestAi =
        std::find_if(AllCars.begin(), AllCars.end(), [](const ship::CarController* car) { return !car->IsPlayer(); });
    if (bestAi != AllCars.end()) {
        engine::Log::Info("BEST AI TIME: {0}", (*bestAi)->GetTotalRaceTime());
    }
    carController->SetRaceOver();
    _isRaceOver = true;
    int finalPosition = static_cast<int>(std::find(AllCars.begin(), AllCars.end(), carController) - AllCars.begin());
    _finalPosition = finalPosition;
    if (hud != nullptr) {
        hud->SetFinalPosition(finalPosition, static_cast<int>(AllCars.size()));
        hud->SetLapCount(noLaps - 1);
        // The lap that crossed the line is shown with the others, not only on the stopped clock (a race ended
        // early has no such lap).
        if (carController->GetLapCount() >= noLaps) {
            hud->SetFinalLap(noLaps);
        }
        hud->SetOnResultsSkipped([this] { ShowResultsPopup(); });
    }
    if (timeTrial) {
        // A time trial pays nothing: its laps went to the records as they were flown.
        return;
    }
    int weaponsUsed = 0;
    if (player != nullptr) {
        if (const auto* weapons = player->GetComponentInChildren<WeaponsController>(true)) {
            weaponsUsed = weapons->Usages();
        }
    }
    if (_isCupRace) {
        game::SaveLoad::GetUser().SetTrackProgress(trackName, kBestResultsDifficulty, finalPosition, raceTime);
        CompleteCupRace(raceTime);
        return;
    }
    game::GameManager* manager = game::GameManager::Instance();
    if (manager != nullptr && manager->MapArea() && _raceNode) {
        game::User& user = game::SaveLoad::GetUser();
        _raceResult = user.RaceComplete(*manager->MapArea(), *_raceNode, finalPosition + 1, raceTime, weaponsUsed);
        user.SetTrackProgress(_raceNode->trackId, kBestResultsDifficulty, finalPosition, raceTime);
        return;
    }
    if (!engine::Prefs::HasKey(game::PrefKeys::TutorialRaceComplete)) {
        engine::Prefs::SetInt(game::PrefKeys::TutorialRaceComplete, 1);
        game::TamskAnalytics::TutorialFunnel("Tutorial Race Completed");
    }
    game::TamskAnalytics::RaceEnded(kTutorialTrackId, 0, finalPosition + 1, 0, raceTime, weaponsUsed);
}

void RaceController::ShowResultsPopup() {
    game::GameManager* manager = game::GameManager::Instance();
    if (manager == nullptr) {
        return;
    }
    if (_isCupRace && manager->RaceDefinition() != nullptr) {
        if (cupResults != nullptr) {
            const game::CupDefinition& cup = *manager->RaceDefinition();
            cupResults->gameObject().SetActive(true);
            // A cup of one race has no standings page: its next button leaves at once.
            cupResults->Init(_cupRaceData,
                             cup.IsSingleRace() ? std::vector<RankingEntryDefinition>{} : _cupStandingsData,
                             cup.CupProgress, cup.CupName);
        } else {
            manager->LoadNextLevel();
        }
        return;
    }
    if (!manager->MapArea() || !_raceResult) {
        // The tutorial race: its placing and a word of what it taught, then the race select.
        if (raceNodeResults != nullptr && !manager->MapArea() && _raceNode) {
            raceNodeResults->gameObject().SetActive(true);
            engine::StartRoutine(*raceNodeResults, raceNodeResults->InitTutorial(_finalPosition + 1));
        } else {
            manager->LoadLevelSelect();
        }
        return;
    }
    if (raceNodeResults != nullptr) {
        raceNodeResults->gameObject().SetActive(true);
        const game::RaceResult& result = *_raceResult;
        engine::StartRoutine(*raceNodeResults, raceNodeResults->Init(result.finishingPosition, result.beforeTrophies,
                                                                     result.beforeTrophies + result.trophiesGained,
                                                                     result.creditsGained));
    }
}

void RaceController::CompleteCupRace(float playerRaceTime) {
    game::GameManager* manager = game::GameManager::Instance();
    if (manager == nullptr || manager->RaceDefinition() == nullptr) {
        return;
    }
    game::CupDefinition& cup = *manager->RaceDefinition();
    std::vector<game::RacerDefinition>& drivers = cup.AIDrivers;
    std::vector<int> raceOrder;
    std::vector<RankedShip> raceShips;
    for (const ship::CarController* car : AllCars) {
        auto driver = _cupDriverOfCar.find(car);
        int index = driver != _cupDriverOfCar.end() ? driver->second : -1;
        if (index >= 0) {
            raceOrder.push_back(index);
        }
        raceShips.push_back(RankedShip{car->GetLapCount(), car->GetGraphLayer(), car->GetLayerDist(), nullptr});
    }
    CupStandings::AwardRace(drivers, raceOrder);
    cup.PlayerCupTime += playerRaceTime;
    // A whole cup ends with its last race: the player's standing then is the cup's result. A single race of
    // a cup counts for its track only.
    if (cup.IsThisFinalTrack() && !cup.IsSingleRace() && !drivers.empty()) {
        game::SaveLoad::GetUser().SetCupProgress(cup.CupName, kBestResultsDifficulty, drivers.front().Rank,
                                                 cup.PlayerCupTime);
    }
    // The racers are pointed at only after the award: the driver list is final by then.
    for (std::size_t k = 0; k < AllCars.size(); ++k) {
        auto driver = _cupDriverOfCar.find(AllCars[k]);
        raceShips[k].racer = driver != _cupDriverOfCar.end()    ? &drivers[static_cast<std::size_t>(driver->second)]
                             : AllCars[k]->GetRacerDefinition() ? &*AllCars[k]->GetRacerDefinition()
                                                                : nullptr;
    }
    std::vector<RankedShip> standing;
    for (int index : CupStandings::ByRank(drivers)) {
        standing.push_back(RankedShip{0, 0, 0.0f, &drivers[static_cast<std::size_t>(index)]});
    }
    _cupRaceData = RankingEntryUtils::GenerateRaceRankingData(raceShips);
    _cupStandingsData = RankingEntryUtils::GenerateCupRankingData(standing);
}

void RaceController::ShowWeaponTutorial() {
    if (WeaponTutorial != nullptr) {
        WeaponTutorial->Show();
    }
}

} // namespace race
