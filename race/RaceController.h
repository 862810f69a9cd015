#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/math/Vector3.h>
#include <engine/time/Routine.h>
#include <game/GameData.h>
#include <game/RaceResult.h>
#include <game/RacerDefinition.h>
#include <race/IRaceUI.h>
#include <race/ITutorialPanel.h>
#include <race/RaceNodeResults.h>
#include <race/RankingEntryDefinition.h>
#include <race/Results.h>
#include <ship/TrafficSpawner.h>
#include <track/StartGrid.h>
#include <track/StartPlace.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ship {
class CarController;
}
namespace track {
class TrackBuilder;
}

namespace race {

// Runs one race of the race scene: loads and builds the track, puts the ships on a staggered grid, counts
// down, keeps the HUD and the race order current, ends the race when the player completes the last lap,
// hands the result to the profile and opens the results (or, after the tutorial, the race select).
// While its race runs it is the one that spawns the tutorial's traffic.
class RaceController : public engine::Component, public ship::ITrafficSpawner {
public:
    static constexpr const char* kBlankTrack = "blank";
    static constexpr const char* kShipTemplate = "ContinuousCar";
    static constexpr const char* kStartBoxTemplate = "StartBox";
    static constexpr const char* kBannerTemplate = "TrackFurniture/StartFinishBanner";
    // Seconds between the scene's start and the grid: the track is built and the loading overlay hides.
    static constexpr float kInitDelay = 0.1f;
    static constexpr int kCountdownFrom = 3;
    // The race order is sorted every fifth frame.
    static constexpr int kSortInterval = 5;
    static constexpr float kRollingStartPush = 100.0f;

    // The race of the current scene, or null.
    static RaceController* Instance();

    // The start and finish banner over the start of `startTrackBuilder`'s piece, as a race puts it up;
    // null when the banner template is missing.
    static engine::GameObject* PlaceStartBanner(track::TrackBuilder* startTrackBuilder);
    // The launch bay under a grid slot at `position`, lined up with the slot's row point; null when the
    // template is missing.
    static engine::GameObject* PlaceStartBox(const curves::CurvePoint& startPoint, const engine::Vector3& position);

    // --- Designer fields (the race scene sets them) ---
    ITutorialPanel* MovementTutorial = nullptr;
    ITutorialPanel* WeaponTutorial = nullptr;
    bool raceAsAI = false;
    std::string trackName = kBlankTrack;
    // Holds the chase camera.
    engine::GameObject* chaseCamera = nullptr;
    IRaceUI* raceUI = nullptr;
    bool skipCountdown = false;
    // The grid (track::StartGrid) on the start piece.
    float gapBetweenRows = track::StartGrid::kGapBetweenRows;
    float lateralGaps = track::StartGrid::kLateralGaps;
    RaceNodeResults* raceNodeResults = nullptr;
    // The cup's two-page results: the race's standings, then the cup's.
    Results* cupResults = nullptr;
    int noCars = 30;
    int noLaps = 3;
    // A race from a place part way round the lap instead of the grid: the player's ship there, the field
    // behind it on the same piece, no launch bays. A place the track does not have stops the program (exit
    // code kExitBadStartPlace) with startAtProblem() saying why.
    std::optional<track::StartPlace> startAt;
    static constexpr int kExitBadStartPlace = 2;
    // Whether the race itself says so on the console and stops the program. A headless run says it once, with
    // its own exit code, and turns this off: the log file still keeps the line.
    bool reportsBadStartPlace = true;
    // A race alone, without pickups, on laps without end (race::TimeTrial); paid nothing. Set at race start when
    // the race select asked for one.
    bool timeTrial = false;

    // Every living ship; after each sort in race order, leader first.
    std::vector<ship::CarController*> AllCars;
    int numPlayers = 0;
    std::vector<IRaceUI*> raceUIArray;
    std::vector<ship::CarController*> playerCars;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool IsInPlay() const { return _isInPlay; }
    bool IsRaceOver() const { return _isRaceOver; }
    bool IsInit() const { return _isInit; }

    void SetRaceOver(IRaceUI* hud, ship::CarController* carController);
    // Ends the race at once for the first local player with the standing as it is (the developers' key);
    // nothing once it is over or without a player's ship.
    void EndRaceNow();
    void ShowResultsPopup();
    void ShowWeaponTutorial();
    void SetCountdownTextOnAllCameras(int time);
    ship::CarController* GenerateCar(const curves::CurvePoint& startPoint, const engine::Vector3& startPosition,
                                     bool generateStartBox, const game::RacerDefinition& racerDefinition, int carNo,
                                     int gridSlot);
    // Tutorial traffic beside the player: a ship as GenerateCar makes one, but following `piece`, the piece
    // the player is on, and joining AllCars; none once the race is over.
    ship::CarController* SpawnTrafficCar(curves::CurveDefinition& piece, const curves::CurvePoint& point,
                                         const engine::Vector3& position) override;
    // A new point interpolated `gapBetweenRows` × `row` along the piece; null when the piece is too short.
    curves::CurvePointPtr GetStartPosition(const curves::CurveDefinition& curveDefinition, int row) const;
    void SortCars();
    void UpdateRaceUI(IRaceUI* hud, ship::CarController* car);
    void ShowSpeedAndPlace(IRaceUI* hud, ship::CarController* car);

    const std::optional<game::RaceResult>& raceResult() const { return _raceResult; }
    curves::CurveDefinition* startCurveDefinition() const { return _startCurveDef; }
    int frameCount() const { return _count; }
    // Why the startAt place could not be raced from; empty when it could (or none was asked for).
    const std::string& startAtProblem() const { return _startAtProblem; }
    // True when the race is a race of the running cup (the game-wide manager holds a cup and no race node).
    bool IsCupRace() const { return _isCupRace; }
    // The standings of a finished cup race, as the results screen shows them.
    const std::vector<RankingEntryDefinition>& cupRaceData() const { return _cupRaceData; }
    const std::vector<RankingEntryDefinition>& cupStandingsData() const { return _cupStandingsData; }

private:
    engine::Routine DelayedInit();
    void Init();
    engine::Routine Countdown(int delay);
    float AiSkill() const;
    // The piece the field lines up on: the start piece, or the startAt place's; null (with the problem kept
    // and the program asked to stop) when the place is not on the track.
    curves::CurveDefinition* GridPiece();
    ship::CarController* GenerateCarOn(curves::CurveDefinition& piece, const curves::CurvePoint& startPoint,
                                       const engine::Vector3& startPosition, bool generateStartBox,
                                       const game::RacerDefinition& racerDefinition, int carNo, int gridSlot);
    // Pays the finished race into the cup, keeps both standings tables for the results screen and, after
    // the cup's last race, records the cup's result.
    void CompleteCupRace(float playerRaceTime);
    // A race of AI ships alone shows the watched pole ship's lap, time, speed and place; its finish stops the
    // clock and ends nothing (there is no player's race to end).
    void UpdateWatchedUI();

    curves::CurveDefinition* _startCurveDef = nullptr;
    track::TrackBuilder* _startTrackBuilder = nullptr;
    // The live copy of the track resource, and the resource's own name (startAt paths begin with it).
    engine::WeakRef<engine::GameObject> _trackRoot;
    std::string _trackResourceName;
    std::string _startAtProblem;
    bool _isInit = false;
    bool _isInPlay = false;
    bool _isRaceOver = false;
    int _count = 0;
    // The player's 0-based place when the race ended.
    int _finalPosition = 0;
    std::optional<game::RaceNode> _raceNode;
    std::optional<game::RaceResult> _raceResult;
    engine::GameObject* _shipTemplate = nullptr;
    bool _isCupRace = false;
    // The ship a race of AI ships alone is watched from behind, the HUD that follows it (none when a player
    // races), and whether that HUD has seen it finish.
    engine::WeakRef<ship::CarController> _watchedCar;
    IRaceUI* _watchedHud = nullptr;
    bool _watchedFinished = false;
    // Which of the cup's drivers (index into CupDefinition::AIDrivers) drives each ship of a cup race.
    std::unordered_map<const ship::CarController*, int> _cupDriverOfCar;
    std::vector<RankingEntryDefinition> _cupRaceData;
    std::vector<RankingEntryDefinition> _cupStandingsData;
};

} // namespace race
