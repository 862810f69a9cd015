/*
 * Drives the HUD of a race: callers push laps, times, position, speed, pickups and the final
 * placing in through setters, while the frame updates handle on-screen steering, the tap past the
 * results and the markers over ships ahead. A lap is closed by SetLapCount or SetFinalLap, and its
 * timed figure and record gap may arrive before or after that; early values wait as pending, late
 * ones replace what the newest slot shows. Setup runs once and hooks the pickup signal, which
 * OnDestroy releases. Leaving or restarting a race reports the player's standing first, then
 * restores the time scale that pausing may have set to zero.
 */
#include <engine/audio/AudioSystem.h>
#include <engine/input/Input.h>
#include <engine/math/Mathf.h>
#include <engine/prefs/Prefs.h>
#include <engine/render/Camera.h>
#include <engine/signals/Signals.h>
#include <engine/time/Time.h>
#include <game/GameConstants.h>
#include <game/GameManager.h>
#include <game/TamskAnalytics.h>
#include <race/RaceController.h>
#include <ship/CarController.h>
#include <ui/hud/GameSettings.h>
#include <ui/hud/RaceUI.h>
#include <ui/hud/RandomItemUi.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Lap times kept, newest first. PushLapSlot adds one and drops one, so the list stays this long;
// labels beyond it stay hidden.
constexpr int kLapTimeSlots = 3;
const engine::Color kBestLapColor{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kSlowerLapColor{1.0f, 0.0f, 0.0f, 1.0f};

// A null object is skipped, so a layout may leave out HUD parts without a check at each call.
void SetActive(engine::GameObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

void SetText(engine::Text* label, std::string text) {
    if (label != nullptr) {
        label->text = std::move(text);
    }
}

} // namespace

void RaceUI::Start() {
    SetUpOnce();
}

// The first call does the work and later ones return at once, so a caller may set the HUD up ahead
// of Start without Start wiping what has been shown since.
void RaceUI::SetUpOnce() {
    if (_setUp) {
        return;
    }
    _setUp = true;
    _instance = this;
    SetActive(BoostIndicator, false);
    SetActive(IceIndicator, false);
    SetPickupIcon(std::nullopt);
    SetBoostingFraction(0.0f);

    // Looked up once; while this is null LateUpdate places no markers.
    _raceCamera = engine::Camera::main();
    _canvas = GetComponentInParent<engine::Canvas>();
    // SetVelocity picks its colour by this count, not by the current size of SpeedColors, so the
    // list must not shrink after setup.
    _numColors = static_cast<int>(SpeedColors.size());

    SetText(LapCount, "Lap 1");
    SetCountdownText(3);
    SetActive(FinalPlacingHolder, false);
    SetActive(TiltImage, false);
    SetActive(PausedMessage, false);

    // Slots start unset; the -1 is never shown, because RefreshLapTimes hides the label of a slot
    // without HasBeenSet.
    _prevLapTimes.assign(kLapTimeSlots, LapTimeSlot(-1.0f, false, false));
    RefreshLapTimes();

    // Tilt steering needs a tilt sensor: without one the on-screen arrows stay, whatever was chosen on a
    // phone (the stored choice is kept for that phone).
    bool tiltSensor = engine::Input::TiltSensorPresent();
    SetActive(ControlChoice, tiltSensor);
    // With a sensor but no stored choice the buttons win, and ButtonControlsSelected then stores
    // that as the choice.
    if (tiltSensor && engine::Prefs::HasKey(TILT_CONTROL_KEY) && engine::Prefs::GetInt(TILT_CONTROL_KEY) == 1) {
        TiltControlsSelected();
    } else if (tiltSensor) {
        ButtonControlsSelected();
    } else {
        // Set directly rather than through ButtonControlsSelected, which would write 0 over the
        // stored choice.
        _isButtonMode = true;
        SetActive(ButtonControlContainer, true);
    }
    if (SettingsButton != nullptr) {
        // The callback is looked at once, here, so it has to be assigned before setup for the
        // button to show.
        SettingsButton->gameObject().SetActive(static_cast<bool>(onOpenSettings));
    }
    // A touch screen or a phone always shows them; a desktop only once the player reaches for the mouse
    // (already in the menus before this race, or with the first click in it).
    bool touchDevice = engine::Input::TouchSupported() || tiltSensor;
    // Both must hold: a player who has used the mouse but has since moved to another device starts
    // without the touch controls.
    bool onPointer =
        engine::Input::PointerEverUsed() && engine::Input::LastUsedDevice() == engine::InputDevice::Pointer;
    ShowTouchControls(touchDevice || onPointer);
    // The listener captures this HUD, so it is registered under it and must be removed before the
    // HUD goes, as OnDestroy does.
    engine::Signals::Get<race::PickupChangedSignal>().AddListener(
        *this, [this](const std::optional<race::PickupDefinition>& pickup) { SetPickupIcon(pickup); });
    SetThumbTutorialVisibility(false);
}

void RaceUI::OnDestroy() {
    engine::Signals::Get<race::PickupChangedSignal>().RemoveListeners(*this);
    // Another HUD may have set itself up since and taken the instance over; only the current
    // holder clears it.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void RaceUI::ShowTouchControls(bool shown) {
    // Remembered so that Update looks for a first click only while the controls are hidden; Update
    // itself never hides them again.
    _touchControlsShown = shown;
    SetActive(TouchControls, shown);
}

void RaceUI::Update() {
    if (!_touchControlsShown && engine::Input::GetPointerDown()) {
        ShowTouchControls(true);
    }
    // Button steering is a ramp between -1 (left) and 1 (right). A held side moves it one step a
    // frame; with both held the steps cancel and the turn stays where it was; with neither held it
    // halves each frame, 1 to 0.5 to 0.25, so the ship straightens quickly but not abruptly.
    if (_isButtonMode) {
        // Per frame, not per second: the ramp was tuned at the 60 fps cap.
        float step = kButtonTurnStep * GameSettings::Current().steeringSensitivity;
        if (_isLeftDown) {
            _buttonTurnDirection -= step;
        }
        if (_isRightDown) {
            _buttonTurnDirection += step;
        }
        if (!_isLeftDown && !_isRightDown) {
            _buttonTurnDirection *= 0.5f;
        }
        _buttonTurnDirection = std::clamp(_buttonTurnDirection, -1.0f, 1.0f);
    }
    // A keyboard or gamepad player taps through with the same button that confirms menus. Only a fresh
    // press counts: gamepad A is also boost, and a finger or button still held over the line is no tap.
    if (_gameOver && (engine::Input::GetPointerDown() || engine::Input::GetButtonDown("Fire1"))) {
        // The callback is taken out of its member before it runs, so further taps find nothing to
        // call, and a callback that sets a new one does not have it wiped afterwards.
        if (std::function<void()> callback = std::exchange(_onResultsSkipped, nullptr)) {
            callback();
        }
    }
}

void RaceUI::LateUpdate() {
    race::RaceController* race = race::RaceController::Instance();
    if (race == nullptr || !race->IsInPlay() || _raceCamera == nullptr) {
        return;
    }
    // Copied in the order of AllCars, because the index of a ship becomes the place number on its
    // marker.
    std::vector<MarkerShip> ships;
    ships.reserve(race->AllCars.size());
    for (const ship::CarController* car : race->AllCars) {
        const engine::Transform& shipTransform = car->transform();
        ships.push_back(MarkerShip{shipTransform.Position(), shipTransform.Forward(), car->IsPlayer()});
    }
    PlacePositionMarkers(ships, *_raceCamera);
}

// Puts a place number over the nearest ships ahead of the player. The markers are a fixed pool:
// the first goes to the nearest ship, and those left over are hidden. Without a player ship there
// are no candidates, so all of them are hidden.
void RaceUI::PlacePositionMarkers(const std::vector<MarkerShip>& shipsInRaceOrder, const engine::Camera& camera) {
    auto player = std::find_if(shipsInRaceOrder.begin(), shipsInRaceOrder.end(),
                               [](const MarkerShip& ship) { return ship.isPlayer; });
    struct Candidate {
        std::size_t position;
        float distance;
    };
    std::vector<Candidate> ahead;
    if (player != shipsInRaceOrder.end()) {
        for (std::size_t i = 0; i < shipsInRaceOrder.size(); ++i) {
            const MarkerShip& ship = shipsInRaceOrder[i];
            engine::Vector3 offset = ship.position - player->position;
            float distance = offset.Magnitude();
            // Ahead means in front of the player's nose, not ahead in the race: a positive dot
            // product keeps the half of space the ship points into, so a ship with a worse place
            // can be marked too.
            if (!ship.isPlayer && engine::Vector3::Dot(offset, player->forward) > 0.0f && distance < kMarkerRange) {
                ahead.push_back(Candidate{i, distance});
            }
        }
    }
    std::sort(ahead.begin(), ahead.end(),
              [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    // The smallest of the three counts, so neither the candidates nor the marker pool is indexed
    // past its end.
    std::size_t shown = std::min({ahead.size(), PositionMarkers.size(), static_cast<std::size_t>(kMaxPositionMarkers)});
    float scale = _canvas != nullptr ? _canvas->scaleFactor() : 1.0f;
    for (std::size_t i = 0; i < PositionMarkers.size(); ++i) {
        engine::RectTransform* marker = PositionMarkers[i];
        if (marker == nullptr) {
            continue;
        }
        marker->gameObject().SetActive(i < shown);
        if (i >= shown) {
            continue;
        }
        const Candidate& ship = ahead[i];
        engine::Vector3 screen = camera.WorldToScreenPoint(shipsInRaceOrder[ship.position].position);
        // Screen pixels become canvas units: at a scale factor of 2, pixel 800 lands at 400.
        // Without a canvas the scale is 1.
        marker->anchoredPosition = engine::Vector2{screen.x, screen.y} / scale;
        if (auto* label = marker->GetComponent<engine::Text>()) {
            SetText(label, std::to_string(ship.position + 1));
            // Opaque up to kMarkerFadeFrom, half transparent midway and gone at kMarkerRange, so a
            // marker does not pop in at the edge. The range must be greater than the fade start,
            // or the division fails.
            label->color.a =
                1.0f - std::clamp((ship.distance - kMarkerFadeFrom) / (kMarkerRange - kMarkerFadeFrom), 0.0f, 1.0f);
        }
    }
}

// Advances the HUD's own lap clock by one frame, so it is meant to be called once a frame while a
// lap runs. PushLapSlot uses this clock when no timed figure for the lap has come in, and then
// sets it back to zero.
void RaceUI::UpdateTime() {
    _lapTime += engine::Time::DeltaTime();
    SetText(LapTime, GetFormattedLapTime(_lapTime));
}

void RaceUI::SetLapDebugText(int lapCount, int graphLayer, float layerDistance) {
    SetText(DebugLapInfo, fmt::format("L {0} G {1} D {2}", lapCount, graphLayer, layerDistance));
}

void RaceUI::SetBoostingFraction(float fraction) {
    if (BoostPS != nullptr) {
        // The emission rate is a whole number from 0 to 100; a fraction of 0.456 gives 45.
        BoostPS->rateOverTime = static_cast<float>(static_cast<int>(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
    }
}

void RaceUI::SetVelocity(float velocity) {
    // Padded to three digits so the readout keeps its width: 87 reads "087".
    SetText(velocityText, fmt::format("{0:03}", static_cast<int>(std::lround(velocity * kSpeedReadoutFactor))));
    _speedFraction = std::clamp(velocity / _maxSpeed, 0.0f, 1.0f);
    // Each call closes a fixed share of the gap to the current speed, so how fast the bar follows
    // depends on how often this is called.
    _averagedFraction += (_speedFraction - _averagedFraction) * kSpeedBarSmoothing;
    if (SpeedTintImage != nullptr) {
        SpeedTintImage->fillAmount = _averagedFraction;
        if (_numColors > 0) {
            // Rounded down over the gaps between colours: with five colours, 0.6 gives 2.4 and so
            // index 2. The last colour appears only at a full 1.0, which also keeps the index in
            // range.
            auto index = static_cast<int>(
                std::floor(std::clamp(_averagedFraction, 0.0f, 1.0f) * static_cast<float>(_numColors - 1)));
            SpeedTintImage->color = SpeedColors[static_cast<std::size_t>(index)];
        }
    }
}

// Takes the laps completed, counted from 0: a change to 1 files the time of lap 1 and the label
// moves on to "Lap 2". An unchanged count does nothing, so this can be called every frame.
void RaceUI::SetLapCount(int lapCount) {
    if (lapCount == _lapCount) {
        return;
    }
    PushLapSlot(lapCount);
    SetText(LapCount, "Lap " + std::to_string(lapCount + 1));
    _lapCount = lapCount;
}

void RaceUI::SetFinalLap(int laps) {
    // The last lap is in the list already; a repeated call must not file it twice.
    if (_newestSlotLap >= laps) {
        return;
    }
    // A HUD that had not yet seen the last lap begin.
    if (laps - 1 > _lapCount) {
        SetLapCount(laps - 1);
    }
    // The label stays on the last lap ("Lap 3 /3"); the lap just flown joins the list.
    PushLapSlot(laps);
    // Marks which slot the stopped clock should copy, so that a timed figure arriving later
    // through SetTimedLap also corrects the clock.
    _finalSlotLap = laps;
    ShowFinalLapOnTheClock();
}

void RaceUI::ShowFinalLapOnTheClock() {
    // The clock stopped on the frame clock's reading of the last lap; it says what the list says instead.
    if (_finalSlotLap >= 0 && _newestSlotLap == _finalSlotLap && !_prevLapTimes.empty() &&
        _prevLapTimes.front().HasBeenSet) {
        SetText(LapTime, FlownLapText(_prevLapTimes.front().RawLapTime));
    }
}

// For example 61.2346 seconds reads 1:01.235 here, where the running clock would show 1:01.234.
std::string RaceUI::FlownLapText(float lapTime) {
    // A flown lap reads to the nearest millisecond, as the records keep it and the results card and the hub show
    // it (the running clock truncates).
    return GetFormattedLapTime(lapTime + 0.0005f);
}

// Closes a lap: files its time and record gap at the front of the lists and restarts the lap
// clock. A timed figure already waiting for this lap number is used in place of the HUD's own
// clock.
void RaceUI::PushLapSlot(int lapNumber) {
    const float lapTime = _pendingTimedLap == lapNumber ? _pendingTimedLapTime : _lapTime;
    _pendingTimedLap = -1;
    // Kept before the best time changes, so that SetTimedLap can judge this lap afresh if its
    // timed figure comes later.
    _bestBeforeNewest = _bestLapTime;
    bool best = lapTime < _bestLapTime;
    if (best) {
        _bestLapTime = lapTime;
    }
    _prevLapTimes.insert(_prevLapTimes.begin(), LapTimeSlot(lapTime, best, true));
    // Before setup the list is empty, and adding then dropping one entry leaves it empty.
    _prevLapTimes.pop_back();
    // The gaps share their index with the lap times. The list starts out shorter than the times,
    // so it is brought to the same length before both shift by one.
    _prevLapGaps.resize(_prevLapTimes.size());
    _prevLapGaps.insert(_prevLapGaps.begin(), _pendingGapLap == lapNumber ? _pendingGap : std::string());
    _prevLapGaps.pop_back();
    _pendingGapLap = -1;
    RefreshLapTimes();
    _lapTime = 0.0f;
    _newestSlotLap = lapNumber;
}

void RaceUI::RefreshLapTimes() {
    for (std::size_t i = 0; i < PrevLapTimers.size(); ++i) {
        engine::Text* label = PrevLapTimers[i];
        if (label == nullptr) {
            continue;
        }
        bool set = i < _prevLapTimes.size() && _prevLapTimes[i].HasBeenSet;
        label->gameObject().SetActive(set);
        if (set) {
            label->text = FlownLapText(_prevLapTimes[i].RawLapTime);
            if (i < _prevLapGaps.size() && !_prevLapGaps[i].empty()) {
                label->text += "  " + _prevLapGaps[i];
            }
            // The colour tells whether the lap was the best when it was filed; an older green lap
            // stays green after a faster one.
            label->color = _prevLapTimes[i].WasPB ? kBestLapColor : kSlowerLapColor;
        }
    }
}

// The position counts from 0, so the leader comes in as 0 and reads "1".
void RaceUI::SetPosition(int position, int totalCars) {
    SetText(Position, std::to_string(position + 1));
    SetTotalCars(totalCars);
}

void RaceUI::SetTotalCars(int totalCars) {
    SetText(TotalCars, "/" + std::to_string(totalCars));
}

// The gap is in seconds, negative when faster: -0.25 reads "-0.250" in green, 0.25 reads "+0.250"
// in red, and an exact tie counts as slower. The colour is a tag inside the text, so it holds for
// the gap alone and not for the lap time before it.
void RaceUI::SetLapRecordGap(int completedLaps, float gap, bool newRecord) {
    // Faster than the record in green, slower in red, as the lap times themselves are coloured.
    std::string text = fmt::format("<{0}>{1}{2:.3f}{3}</color>", gap < 0.0f ? "#00ff00" : "#ff4040",
                                   gap < 0.0f ? "-" : "+", std::fabs(gap), newRecord ? " REC" : "");
    // The lap is in the list already, so its gap is filled in now; otherwise it waits for
    // PushLapSlot to file that lap.
    if (completedLaps == _newestSlotLap && !_prevLapGaps.empty()) {
        _prevLapGaps.front() = std::move(text);
        RefreshLapTimes();
        return;
    }
    _pendingGapLap = completedLaps;
    _pendingGap = std::move(text);
}

void RaceUI::SetTimedLap(int completedLaps, float lapTime) {
    // The lap has not been filed yet: keep the figure until PushLapSlot asks for this lap number.
    if (completedLaps != _newestSlotLap || _prevLapTimes.empty() || !_prevLapTimes.front().HasBeenSet) {
        _pendingTimedLap = completedLaps;
        _pendingTimedLapTime = lapTime;
        return;
    }
    // The HUD has shown this lap on its own clock already: put the timed figure in its place.
    const bool best = lapTime < _bestBeforeNewest;
    // Measured against the best from before this lap, so a claim by the HUD's clock is undone.
    // With a best of 40.0, a clock reading of 39.9 had made the lap the best; a timed 40.1
    // restores 40.0 and turns the lap red.
    _bestLapTime = best ? lapTime : _bestBeforeNewest;
    _prevLapTimes.front() = LapTimeSlot(lapTime, best, true);
    RefreshLapTimes();
    ShowFinalLapOnTheClock();
}

void RaceUI::SetTimeTrial() {
    // Laps without end: no lap total to count towards.
    SetText(LapLabel, "");
}

void RaceUI::SetLapTotalLapCount(int totalLaps) {
    SetText(LapLabel, "/" + std::to_string(totalLaps));
}

// Shows the number, "Go!" at 0, and hides the text for a negative value.
void RaceUI::SetCountdownText(int countdownValue) {
    if (CountdownText == nullptr) {
        return;
    }
    if (countdownValue < 0) {
        CountdownText->gameObject().SetActive(false);
        return;
    }
    CountdownText->gameObject().SetActive(true);
    CountdownText->text = countdownValue == 0 ? "Go!" : std::to_string(countdownValue);
    if (!CountdownColors.empty()) {
        // Colours are indexed by the number itself, so the first belongs to "Go!"; numbers beyond
        // the list share the last one. Negative values have returned above, so the cast cannot
        // wrap.
        std::size_t index = std::min(static_cast<std::size_t>(countdownValue), CountdownColors.size() - 1);
        CountdownText->color = CountdownColors[index];
    }
}

void RaceUI::SetFinalPosition(int finalPosition, int totalCars) {
    SetActive(FinalPlacingHolder, true);
    SetText(FinalPlacingText, GetPlacingString(finalPosition + 1) + " Place!");
    SetPosition(finalPosition, totalCars);
    engine::StartRoutine(*this, EnableResultsSkip());
}

engine::Routine RaceUI::EnableResultsSkip() {
    // The first second of the banner ignores taps, so a finger still on the controls does not skip it.
    co_await engine::WaitForSeconds(kFinalBannerLockSeconds);
    // From here on Update accepts a tap or the confirm button to leave the results.
    _gameOver = true;
}

void RaceUI::SetPickupIcon(const std::optional<race::PickupDefinition>& pickupDef) {
    using Type = race::PickupDefinition::PickupType;
    if (!pickupDef) {
        SetActive(BoostIcon, false);
        SetActive(CannonIcon, false);
        SetActive(BombIcon, false);
        return;
    }
    Type type = pickupDef->pickupType;
    // A type without an icon here leaves the icons as they were.
    if (type != Type::Boost && type != Type::Cannon && type != Type::Bomb) {
        return;
    }
    SetActive(BoostIcon, type == Type::Boost);
    SetActive(CannonIcon, type == Type::Cannon);
    SetActive(BombIcon, type == Type::Bomb);
}

std::string RaceUI::GetFormattedLapTime(float lapTime) {
    auto minutes = static_cast<int>(lapTime / 60.0f);
    auto seconds = static_cast<int>(std::fmod(lapTime, 60.0f));
    auto thousandths = static_cast<int>((lapTime - std::floor(lapTime)) * 1000.0f);
    return fmt::format("{0}:{1:02}.{2:03}", minutes, seconds, thousandths);
}

// --- Controls ---

void RaceUI::OnLeftButtonDown() {
    _isLeftDown = true;
    // Pressing both sides together is the fire gesture. It fires on the press that completes the
    // pair, whichever side comes second, and once for each such press.
    if (_isRightDown) {
        Fire();
    }
}

void RaceUI::OnLeftButtonUp() {
    _isLeftDown = false;
}

void RaceUI::OnRightButtonDown() {
    _isRightDown = true;
    if (_isLeftDown) {
        Fire();
    }
}

void RaceUI::OnRightButtonUp() {
    _isRightDown = false;
}

// Unlike the button handlers, this fires on every call for as long as both sides are held.
void RaceUI::CheckForWeaponFire() {
    if (_isLeftDown && _isRightDown) {
        Fire();
    }
}

// The listeners run first; the item display is cleared after them.
void RaceUI::Fire() {
    WeaponFired.Invoke();
    if (randomItemUi != nullptr) {
        randomItemUi->Clear();
    }
}

void RaceUI::TiltControlsSelected() {
    if (ControlHighlight != nullptr && TiltControlGraphic != nullptr) {
        // The highlight takes over the anchors and position of the chosen graphic, so it lies on
        // it at any screen size.
        ControlHighlight->anchorMin = TiltControlGraphic->anchorMin;
        ControlHighlight->anchorMax = TiltControlGraphic->anchorMax;
        ControlHighlight->anchoredPosition = TiltControlGraphic->anchoredPosition;
    }
    // Stops the button ramp in Update; the stored 1 below makes the next setup on a device with a
    // sensor choose tilt again.
    _isButtonMode = false;
    SetActive(ButtonControlContainer, false);
    engine::Prefs::SetInt(TILT_CONTROL_KEY, 1);
}

void RaceUI::ButtonControlsSelected() {
    if (ControlHighlight != nullptr && ButtonControlGraphic != nullptr) {
        ControlHighlight->anchorMin = ButtonControlGraphic->anchorMin;
        ControlHighlight->anchorMax = ButtonControlGraphic->anchorMax;
        ControlHighlight->anchoredPosition = ButtonControlGraphic->anchoredPosition;
    }
    _isButtonMode = true;
    SetActive(ButtonControlContainer, true);
    engine::Prefs::SetInt(TILT_CONTROL_KEY, 0);
}

void RaceUI::ShowTiltIcon() {
    if (!engine::Input::TiltSensorPresent()) {
        return;
    }
    if (!engine::Prefs::HasKey(NUM_TIME_TILT_SEEN_KEY)) {
        engine::Prefs::SetInt(NUM_TIME_TILT_SEEN_KEY, 1);
        engine::StartRoutine(*this, ShowTiltImage());
    } else if (engine::Prefs::GetInt(NUM_TIME_TILT_SEEN_KEY) < game::GameConstants::numTimeToShowTiltControls) {
        engine::StartRoutine(*this, ShowTiltImage());
    }
}

engine::Routine RaceUI::ShowTiltImage() {
    SetActive(TiltImage, true);
    co_await engine::WaitForSeconds(kTiltHintSeconds);
    SetActive(TiltImage, false);
}

void RaceUI::SetThumbTutorialVisibility(bool active) {
    SetActive(LeftTutorialThumb, active);
    SetActive(RightTutorialThumb, active);
}

void RaceUI::TogglePause() {
    _isPaused = !_isPaused;
    SetActive(PausedMessage, _isPaused);
    // A time scale of 0 halts game time. RestartRace and QuitRace set it back to 1 themselves, as
    // they can be reached while paused.
    engine::Time::SetTimeScale(_isPaused ? 0.0f : 1.0f);
}

void RaceUI::ToggleAudioOn() {
    _isAudioOn = !_isAudioOn;
    SetActive(AudioOnIdon, _isAudioOn);
    engine::Prefs::SetInt(AUDIO_ON_KEY, _isAudioOn ? 1 : 0);
    // Audio is muted through the listener's volume, so the sounds themselves are not stopped.
    engine::AudioSystem::SetListenerVolume(_isAudioOn ? 1.0f : 0.0f);
}

void RaceUI::RestartRace() {
    // The race given up is reported as a quit before the new one replaces it.
    ReportRaceLeft(PlayerStanding());
    // Without this, a race restarted from the pause would begin with time standing still.
    engine::Time::SetTimeScale(1.0f);
    if (game::GameManager* manager = game::GameManager::Instance()) {
        manager->RestartRace();
    }
}

void RaceUI::OpenSettings() {
    if (onOpenSettings) {
        onOpenSettings();
    }
}

void RaceUI::ReturnToMainMenu() {
    Standing standing = PlayerStanding();
    QuitRace(standing.position, standing.completedLaps);
}

// The place is the player's index in AllCars, counted from 0. Without a race or a player ship the
// default standing is returned, so callers need no check of their own.
RaceUI::Standing RaceUI::PlayerStanding() {
    Standing standing;
    if (race::RaceController* race = race::RaceController::Instance()) {
        const std::vector<ship::CarController*>& cars = race->AllCars;
        auto player =
            std::find_if(cars.begin(), cars.end(), [](const ship::CarController* car) { return car->IsPlayer(); });
        if (player != cars.end()) {
            standing.position = static_cast<int>(player - cars.begin());
            standing.completedLaps = (*player)->GetLapCount();
        }
    }
    return standing;
}

// Without a manager or a race node the quit is still reported, with an empty track id. The place
// goes out counted from 1.
void RaceUI::ReportRaceLeft(Standing standing) {
    game::GameManager* manager = game::GameManager::Instance();
    std::string trackId;
    if (manager != nullptr && manager->RaceNode()) {
        trackId = manager->RaceNode()->trackId;
    }
    game::TamskAnalytics::OnGameQuit(trackId, standing.position + 1, standing.completedLaps);
}

void RaceUI::QuitRace(int position, int completedLaps) {
    // Reported before the manager loads the level select, because the track id is read from the
    // manager's current race node.
    ReportRaceLeft({position, completedLaps});
    engine::Time::SetTimeScale(1.0f);
    if (game::GameManager* manager = game::GameManager::Instance()) {
        manager->LoadLevelSelect();
    }
}

} // namespace ui
