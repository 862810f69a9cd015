#pragma once

#include <engine/core/GameObject.h>
#include <engine/math/Color.h>
#include <engine/math/Vector3.h>
#include <engine/render/ParticleSystem.h>
#include <engine/time/Routine.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>
#include <engine/ui/UiEvent.h>
#include <race/IRaceUI.h>
#include <race/PickupDefinition.h>
#include <ship/ShipInterfaces.h>
#include <ui/hud/LapTimeSlot.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace ui {

class RandomItemUi;

// The local player's race HUD: countdown, laps and lap times, position, speed, the held pickup, the
// markers over the ships ahead, the steering and boost/brake controls, pause and the final banner. It is
// also the player's input surface: the player's driver reads the button state every physics step and
// listens to WeaponFired.
class RaceUI : public race::IRaceUI, public ship::IPlayerControls {
public:
    static constexpr const char* TILT_CONTROL_KEY = "tilt_control";
    static constexpr const char* AUDIO_ON_KEY = "audio_on";
    static constexpr const char* NUM_TIME_TILT_SEEN_KEY = "num_time_tilt_seen";
    // Steering change per frame while a button is held (tuned at 60 frames per second).
    static constexpr float kButtonTurnStep = 0.1f;
    static constexpr float kTiltHintSeconds = 2.0f;
    static constexpr float kFinalBannerLockSeconds = 1.0f;
    // The speed readout shows the ship's units per second × 6, which reads like km/h.
    static constexpr float kSpeedReadoutFactor = 6.0f;
    // Share of the gap to the new speed-bar fill closed per update.
    static constexpr float kSpeedBarSmoothing = 0.2f;
    // Position labels go over the nearest AI ships ahead only, so that a field of 100 never piles them up:
    // at most this many, none beyond kMarkerRange units, fading out from kMarkerFadeFrom units on.
    static constexpr int kMaxPositionMarkers = 8;
    static constexpr float kMarkerFadeFrom = 80.0f;
    static constexpr float kMarkerRange = 200.0f;

    // The HUD that ran last.
    static RaceUI* Instance() { return _instance; }

    // --- Designer fields: the display elements of the race scene ---
    engine::Text* CountdownText = nullptr;
    // Index 0 the start signal, 1 to 3 the numbers.
    std::vector<engine::Color> CountdownColors;
    engine::Text* LapCount = nullptr;
    engine::Text* LapLabel = nullptr;
    engine::Text* LapTime = nullptr;
    std::vector<engine::Text*> PrevLapTimers;
    engine::Text* Position = nullptr;
    engine::Text* TotalCars = nullptr;
    engine::Text* velocityText = nullptr;
    engine::Image* SpeedTintImage = nullptr;
    std::vector<engine::Color> SpeedColors;
    engine::GameObject* BoostIcon = nullptr;
    engine::GameObject* CannonIcon = nullptr;
    engine::GameObject* BombIcon = nullptr;
    engine::GameObject* FinalPlacingHolder = nullptr;
    engine::Text* FinalPlacingText = nullptr;
    // Labels (with a Text) over the nearest AI ships ahead of the player, each showing that ship's position.
    std::vector<engine::RectTransform*> PositionMarkers;
    engine::GameObject* PausedMessage = nullptr;
    engine::GameObject* AudioOnIdon = nullptr;
    engine::GameObject* TiltImage = nullptr;
    engine::RectTransform* ControlHighlight = nullptr;
    engine::RectTransform* ButtonControlGraphic = nullptr;
    engine::RectTransform* TiltControlGraphic = nullptr;
    engine::GameObject* ButtonControlContainer = nullptr;
    // Everything drawn for a finger or the mouse to press: the steering arrows and BOOST / BRAKE. A desktop
    // player on keys or a pad races with a clear view; the first click or touch brings them up for the race.
    engine::GameObject* TouchControls = nullptr;
    // The BUTTONS/TILT choice of the pause panel, shown only where a tilt sensor exists.
    engine::GameObject* ControlChoice = nullptr;
    engine::Button* ResumeButton = nullptr;
    engine::Button* SettingsButton = nullptr;
    // Opens the settings over the pause panel; without one the SETTINGS button hides.
    std::function<void()> onOpenSettings;
    engine::GameObject* LeftTutorialThumb = nullptr;
    engine::GameObject* RightTutorialThumb = nullptr;
    engine::GameObject* BoostIndicator = nullptr;
    engine::GameObject* IceIndicator = nullptr;
    engine::ParticleSystem* BoostPS = nullptr;
    engine::Text* DebugLapInfo = nullptr;
    RandomItemUi* randomItemUi = nullptr;
    float _maxSpeed = 400.0f;

    // Raised by the fire gesture (left and right pressed together).
    engine::UiEvent<> WeaponFired;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // --- Driven by the race controller ---
    void UpdateTime() override;
    void SetLapDebugText(int lapCount, int graphLayer, float layerDistance) override;
    void SetBoostingFraction(float fraction) override;
    void SetVelocity(float velocity) override;
    void SetLapCount(int lapCount) override;
    void SetPosition(int position, int totalCars) override;
    void SetTotalCars(int totalCars) override;
    void SetLapTotalLapCount(int totalLaps) override;
    void SetCountdownText(int countdownValue) override;
    void SetFinalPosition(int finalPosition, int totalCars) override;
    void SetLapRecordGap(int completedLaps, float gap, bool newRecord) override;
    void SetTimedLap(int completedLaps, float lapTime) override;
    void SetFinalLap(int laps) override;
    void SetTimeTrial() override;

    // --- Bound to the on-screen controls (and the keyboard and gamepad, which press the same buttons) ---
    void OnLeftButtonDown();
    void OnLeftButtonUp();
    void OnRightButtonDown();
    void OnRightButtonUp();
    void OnBoostDown() { _isBoostDown = true; }
    void OnBoostUp() { _isBoostDown = false; }
    void OnBrakeDown() { _isBrakeDown = true; }
    void OnBrakeUp() { _isBrakeDown = false; }
    // A click or tap on the pickup slot fires what it holds: a mouse has one pointer, so it cannot hold
    // both arrows at once.
    void OnPickupSlotClicked() { Fire(); }
    void TiltControlsSelected();
    void ButtonControlsSelected();
    void TogglePause();
    void ToggleAudioOn();
    // Races the same race again from the start; the abandoned one pays nothing and is reported as quit, as
    // leaving it from the pause panel would.
    void RestartRace();
    void OpenSettings();
    // Leaves the race for the race-select scene; the profile is not changed.
    void ReturnToMainMenu();
    // The quit path with the player's standing: 0-based race position and completed laps.
    void QuitRace(int position, int completedLaps);
    void ShowTiltIcon();
    // Shows or hides the steering arrows and BOOST / BRAKE (the steering mode still decides the arrows).
    void ShowTouchControls(bool shown);
    void CheckForWeaponFire();
    void SetThumbTutorialVisibility(bool active);

    // The pickup at the front of the player's weapon slot, or none.
    void SetPickupIcon(const std::optional<race::PickupDefinition>& pickupDef);

    // One ship for the position markers, in race order.
    struct MarkerShip {
        engine::Vector3 position;
        engine::Vector3 forward;
        bool isPlayer = false;
    };
    // The markers go, nearest first, over the AI ships ahead of the first player ship and within
    // kMarkerRange of it, each labelled with the ship's race position and faded by its distance; the
    // markers left over hide.
    void PlacePositionMarkers(const std::vector<MarkerShip>& shipsInRaceOrder, const engine::Camera& camera);

    // --- Read by the player's driver ---
    bool IsButtonMode() const override { return _isButtonMode; }
    bool TouchControlsShown() const { return _touchControlsShown; }
    float ButtonTurnDirection() const override { return _buttonTurnDirection; }
    bool IsBrakeDown() const override { return _isBrakeDown; }
    bool IsBoostDown() const override { return _isBoostDown; }
    void AddWeaponFiredListener(std::function<void()> listener) override {
        WeaponFired.AddListener(std::move(listener));
    }
    float GetTurnDirection() const { return _buttonTurnDirection; }
    bool IsBoosting() const { return _isBoostDown; }
    bool IsBraking() const { return _isBrakeDown; }
    bool IsPaused() const { return _isPaused; }
    bool IsAudioOn() const { return _isAudioOn; }
    bool IsLeftDown() const { return _isLeftDown; }
    bool IsRightDown() const { return _isRightDown; }

    static std::string GetFormattedLapTime(float lapTime);

    float lapTime() const { return _lapTime; }
    float bestLapTime() const { return _bestLapTime; }
    const std::vector<LapTimeSlot>& prevLapTimes() const { return _prevLapTimes; }
    // What each lap-time slot shows after the time: the gap to the track's record, or "".
    const std::vector<std::string>& prevLapGaps() const { return _prevLapGaps; }
    float averagedSpeedFraction() const { return _averagedFraction; }
    bool gameOver() const { return _gameOver; }

private:
    // The player's ship in the race: 0-based position and completed laps (0, 0 without a race).
    struct Standing {
        int position = 0;
        int completedLaps = 0;
    };
    static Standing PlayerStanding();
    static void ReportRaceLeft(Standing standing);
    void Fire();
    void RefreshLapTimes();
    void SetUpOnce();
    engine::Routine EnableResultsSkip();
    engine::Routine ShowTiltImage();

    static inline RaceUI* _instance = nullptr;

    float _lapTime = 0.0f;
    float _bestLapTime = std::numeric_limits<float>::infinity();
    std::vector<LapTimeSlot> _prevLapTimes;
    // Beside each slot of _prevLapTimes: its gap to the record, as shown.
    std::vector<std::string> _prevLapGaps;
    // A gap that arrived before its lap's slot did (the slots are refreshed every fifth frame).
    int _pendingGapLap = -1;
    // The lap the newest slot of the list shows (as SetLapCount counts; 0: none yet).
    int _newestSlotLap = 0;
    // Adds the lap that has just ended, numbered `lapNumber`, to the top of the list; the frame clock restarts.
    void PushLapSlot(int lapNumber);
    void ShowFinalLapOnTheClock();
    static std::string FlownLapText(float lapTime);
    // A timed lap that came before the HUD saw its lap end.
    int _pendingTimedLap = -1;
    float _pendingTimedLapTime = 0.0f;
    // The last lap of the race, once it has joined the list: the stopped clock shows that lap as listed.
    int _finalSlotLap = -1;
    // The best lap before the newest slot, so that a timed lap replacing the newest can be judged again.
    float _bestBeforeNewest = std::numeric_limits<float>::infinity();
    std::string _pendingGap;
    int _lapCount = 0;
    int _numColors = 0;
    float _speedFraction = 0.0f;
    float _averagedFraction = 0.0f;
    bool _gameOver = false;
    bool _isBoostDown = false;
    bool _isBrakeDown = false;
    bool _isPaused = false;
    bool _isLeftDown = false;
    bool _isRightDown = false;
    bool _isButtonMode = true;
    bool _touchControlsShown = true;
    float _buttonTurnDirection = 0.0f;
    bool _isAudioOn = true;
    bool _setUp = false;
    engine::Canvas* _canvas = nullptr;
    engine::Camera* _raceCamera = nullptr;
};

} // namespace ui
