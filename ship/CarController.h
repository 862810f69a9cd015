#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/math/Vector3.h>
#include <engine/time/Routine.h>
#include <game/RacerDefinition.h>
#include <game/Ship.h>
#include <track/ITrackCollisionReceiver.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Material;
class Rigidbody;
} // namespace engine

namespace ship {

class AICarController;
class CurveFollowController;
class GenericInputController;
class IPlayerControls;
class IShipWeapons;
class PlayerShip;
class SlipstreamController;

// The hub of one ship: sets up its model, curve follower and driver when the race spawns it, and keeps
// its race state — on the track, flying after a jump or fallen off (CarMode), boosting, on a boost or
// ice zone, laps and lap times, knocked out or not, and the drop shadow under it.
class CarController : public engine::Component, public track::ITrackCollisionReceiver {
public:
    enum class CarMode { Track = 0, Free = 1, Doomed = 2 };

    static constexpr float kBoostDuration = 1.3f;
    static constexpr int kQuotaBoosts = 3;
    // A flying ship this far below its landing point's plane has fallen off for good.
    static constexpr float kDoomDepth = 10.0f;
    static constexpr float kDoomWait = 1.0f;
    static constexpr float kShadowDrop = 0.8f;
    static constexpr float kShadowFadePerHeight = 0.3f;
    static constexpr float kAreaBoostForceMultiplier = 2.0f;
    static constexpr float kProjectileKick = 40.0f;
    static constexpr const char* kRaceCarTrackLayer = "RaceCarTrack";
    static constexpr const char* kRaceCarFreeLayer = "RaceCarFree";
    // Where the shadow's colour goes on its material.
    static constexpr const char* kShadowColorProperty = "_TintColor";

    bool IsTargeted = false;
    bool IsAlive = true;
    // Objects of the ship template.
    engine::GameObject* Trails = nullptr;
    engine::GameObject* CarChild = nullptr;
    engine::GameObject* BlobShadow = nullptr;

    // How the race spawns one ship.
    struct Settings {
        engine::Vector3 startPosition;
        // The local player who drives the ship (0, 1, …), or −1 for an AI ship.
        int playerNumber = -1;
        // Replace the template's model by the ship's own hull in its colour.
        bool regenerateCar = true;
        int totalLaps = 3;
        // The AI racer's record: ship, colour, skill and name (the player's ship goes by playerCarID).
        std::optional<game::RacerDefinition> racerDefinition;
        std::string playerCarID;
        // The AI ship's place on the grid, which sets its start bonus; −1 off the grid.
        int gridSlot = -1;
        // Becomes 1 for the player's ship.
        float aiSkill = 1.0f;
    };

    // Set-up at spawn on `startCurveDefinition`: model, curve follower and driver (disabled until
    // StartRace); the player's ship also gets its PlayerShip (input, chase camera, sound rig).
    void Init(curves::CurveDefinition& startCurveDefinition, const Settings& settings);
    void SetRaceUI(IPlayerControls* raceUI);
    void StartRace();
    void SetAsRollingStart(float force);
    void SetRaceOver();
    void UseQuotaBoost();
    void GiveBoost();
    bool GetIsBoosting() const { return _isBoosting || _isAreaBoosting; }
    bool GetIsSliding() const;
    // An AI ship is knocked out for good: off the track forces, no driver, never landed or put back again.
    // The player's ship is not affected.
    void HitByProjectile();
    void OnLeaveTrack(curves::CurveDefinition& landingCurveDefinition);
    void OnTrackCollision(curves::CurveDefinition& curveDefinition) override;
    void OnLapCompleted();
    // Both are the sum of the completed laps; the running lap is left out.
    float GetRaceTime() const;
    float GetTotalRaceTime() const { return GetRaceTime(); }
    float GetSpeed() const;
    int GetLapCount() const { return _lapCount; }
    CarMode GetCarMode() const { return _carMode; }
    const std::optional<game::RacerDefinition>& GetRacerDefinition() const { return _racerDefinition; }
    int GetGraphLayer() const;
    float GetLayerDist() const;
    bool IsPlayer() const { return _isPlayer; }
    int GetTotalLaps() const { return _totalLaps; }
    float GetCurrentLapTime() const { return _currentLapTime; }
    const std::vector<float>& GetLapTimes() const { return _lapTimes; }
    int GetBoostsLeft() const { return _boostsLeft; }
    bool IsRaceStarted() const { return _isRaceStarted; }
    bool IsBoostingFromBoost() const { return _isBoosting; }
    bool IsAreaBoosting() const { return _isAreaBoosting; }
    curves::CurveDefinition* GetLandingCurveDefinition() const { return _landingCurveDefinition; }
    // The point a fallen ship is put back on (and whose plane decides when it has fallen too far).
    const curves::CurvePoint* GetLandingCurvePoint() const { return _landingCurvePoint; }
    // Times this ship has been put back on the track after falling off.
    int GetDoomCount() const { return _doomCount; }
    const game::Ship& GetShipData() const { return _shipData; }
    CurveFollowController* GetCurveFollowController() const { return _curveFollowController; }
    GenericInputController* GetGenericInputController() const { return _genericInputController; }
    AICarController* GetAICarController() const { return _AICarController; }
    // The template gave it every part a racing ship needs (checked when it wakes; a broken one says so
    // in the log, stays disabled and must not be raced).
    bool IsComplete() const { return _isComplete; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void RegisterType();

private:
    void SetIsBoosting();
    engine::Routine BoostTimer();
    engine::Routine DoomSequence();
    void Land(curves::CurveDefinition& curveDefinition, int cpIndex, bool countsLap);
    void SetShipLayer(const char* layerName);
    void UpdateShadow();
    void AttachModel(const std::string& resourceId);

    CarMode _carMode = CarMode::Track;
    int _lapCount = 0;
    CurveFollowController* _curveFollowController = nullptr;
    engine::Rigidbody* _rigidbody = nullptr;
    GenericInputController* _genericInputController = nullptr;
    AICarController* _AICarController = nullptr;
    SlipstreamController* _slipstreamController = nullptr;
    IShipWeapons* _weaponsController = nullptr;
    bool _isBoosting = false;
    bool _isAreaBoosting = false;
    engine::Material* _blobMaterial = nullptr;
    engine::Color _closeBlobColor{0.6f, 1.0f, 1.0f, 0.2f};
    engine::Color _farBlobColor{0.6f, 1.0f, 1.0f, 0.03f};
    engine::Vector3 _closeScale{0.95f, 1.941272f, 1.0f};
    int _totalLaps = 0;
    float _currentLapTime = 0.0f;
    std::vector<float> _lapTimes;
    int _boostsLeft = kQuotaBoosts;
    std::optional<game::RacerDefinition> _racerDefinition;
    game::Ship _shipData;
    bool _isRaceStarted = false;
    // The local player's own concerns (input, chase camera, sounds); none on an AI ship.
    PlayerShip* _player = nullptr;
    bool _isPlayer = false;
    curves::CurveDefinition* _landingCurveDefinition = nullptr;
    // The landing piece's first point, or for a ship put back on the piece it fell from, the stored
    // point its segment started at (never behind the start of that piece).
    const curves::CurvePoint* _landingCurvePoint = nullptr;
    int _landingCPIndex = 0;
    bool _landsWhereItFell = false;
    int _doomCount = 0;
    bool _isComplete = true;
    engine::RoutineHandle _boostRoutine;
};

} // namespace ship
