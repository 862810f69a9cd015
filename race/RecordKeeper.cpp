/*
 * Follows one ship through a race and turns its completed laps into records and ghosts. Update
 * waits until the race is in play, runs Begin once to choose the ship, attach a recorder and load
 * the track's ghost, then polls the recorder each frame and closes with Finish when the race is
 * over. Setting _finished stops all further work, also when Begin finds nothing to time. Records
 * and ghosts share the folder that Begin settles on.
 */
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <engine/ui/Text.h>
#include <game/GameSetup.h>
#include <race/GhostPlayer.h>
#include <race/GhostRecorder.h>
#include <race/IRaceUI.h>
#include <race/LapRecords.h>
#include <race/RaceController.h>
#include <race/RecordKeeper.h>
#include <race/TrackFingerprint.h>
#include <ship/CameraController.h>
#include <ship/CarController.h>

#include <fmt/format.h>

#include <cmath>

namespace race {

namespace {

// The HUD's lap-time format: 75.5 → "1:15.500". Records are kept to the millisecond as floats a hair below it: half
// a millisecond up keeps the truncating format from showing one less.
std::string LapTimeText(float seconds) {
    seconds += 0.0005f;
    const auto minutes = static_cast<int>(seconds / 60.0f);
    const float rest = seconds - 60.0f * static_cast<float>(minutes);
    const auto whole = static_cast<int>(rest);
    const auto thousandths = static_cast<int>((rest - static_cast<float>(whole)) * 1000.0f);
    return fmt::format("{0}:{1:02}.{2:03}", minutes, whole, thousandths);
}

std::optional<LapRecords> ownRecords;
std::filesystem::path ownRecordsFolder;

// The records of `folder`: the game-wide ones when it is the run's data folder, so the hub sees what the race kept.
LapRecords& RecordsFor(const std::filesystem::path& folder) {
    if (folder == game::GameSetup::Options().dataFolder) {
        return LapRecords::Shared();
    }
    // One folder is held at a time: asking for another overwrites the records that an earlier
    // returned reference points to.
    if (!ownRecords || ownRecordsFolder != folder) {
        ownRecords = LapRecords::Open(folder);
        ownRecordsFolder = folder;
    }
    return *ownRecords;
}

} // namespace

std::string RecordKeeper::TrackId() const {
    return race != nullptr ? race->trackName : std::string();
}

void RecordKeeper::Update() {
    if (race == nullptr || _finished) {
        return;
    }
    if (!_begun) {
        if (!race->IsInPlay()) {
            return;
        }
        Begin();
    }
    // The ship is held weakly; once it is gone there are no laps to time and Finish, which
    // dereferences it, is not reached.
    if (_car.Get() == nullptr) {
        return;
    }
    // Comes before the check for the end, so that a lap completed in the race's last frame is
    // counted before Finish writes the results line.
    TimeLap();
    if (race->IsRaceOver()) {
        Finish();
    }
}

void RecordKeeper::Begin() {
    _begun = true;
    _folder = dataFolder.empty() ? game::GameSetup::Options().dataFolder : dataFolder;
    ship::CarController* car = race->playerCars.empty() ? nullptr : race->playerCars.front();
    // An AI-only time trial times its AI ship, so that ghosts can be made without a player.
    if (car == nullptr && race->timeTrial && !race->AllCars.empty()) {
        car = race->AllCars.front();
    }
    // Without a ship, or on the blank track, the keeper retires before it has a recorder, and
    // Update returns early from then on.
    if (car == nullptr || race->trackName == RaceController::kBlankTrack) {
        _finished = true;
        return;
    }
    _car = car;
    if (race->playerCars.empty() || race->playerCars.front() == nullptr) {
        // An AI-only time trial is watched from behind its ship, as the player's would be.
        if (auto* camera =
                race->chaseCamera != nullptr ? race->chaseCamera->GetComponent<ship::CameraController>() : nullptr) {
            camera->SetTarget(&car->transform(), 0, 1);
        }
    }
    _recorder = car->gameObject().AddComponent<GhostRecorder>();
    _recorder->Follow(*car);
    _fingerprint = TrackFingerprint::OfScene();
    if (race->timeTrial && raceUI != nullptr) {
        raceUI->SetTimeTrial();
    }
    const bool showGhost = race->timeTrial || ghostInRaces || engine::Prefs::GetInt(kGhostInRacesKey, 0) == 1;
    if (!showGhost) {
        return;
    }
    Ghost ghost;
    _ghostAtStart = GhostStore::Load(_folder, TrackId(), _fingerprint, ghost);
    if (_ghostAtStart != GhostStore::LoadResult::Loaded) {
        return;
    }
    // Read before the ghost is moved away; from here on it is the time a lap must beat to replace
    // the ghost.
    _ghostLapTime = ghost.lapTime;
    if (GhostPlayer* player = GhostPlayer::Spawn(std::move(ghost))) {
        player->Follow(*car);
        _ghostPlayer = player;
    }
}

void RecordKeeper::TimeLap() {
    // Lap indexes are 0-based: in a three-lap race 0 to 2 count and 3 is dropped, while a time
    // trial has no such limit.
    std::optional<GhostRecorder::Lap> lap = _recorder->TakeCompletedLap();
    // After the finish the player's ship laps on under the AI: those laps are not the player's.
    if (!lap || (!race->timeTrial && lap->index >= race->noLaps)) {
        return;
    }
    const ship::CarController& car = *_car.Get();
    const std::string track = TrackId();
    const std::string& shipId = car.GetShipData().shipId;
    LapRecords& records = RecordsFor(_folder);
    TimedLap timed;
    timed.index = lap->index;
    timed.time = lap->lapTime;
    timed.flying = lap->index > 0;
    // Must be read before OfferLap, which can change the best lap; the gap and the new-record test
    // need the old one.
    timed.record = records.BestLap(track);
    if (timed.flying) {
        records.OfferLap(track, shipId, lap->lapTime);
        // Half a millisecond of margin keeps rounding from passing for progress: against 75.500 a
        // lap of 75.4998 is no new record, 75.499 is. With no earlier record, a flying lap always
        // is.
        timed.newRecord = !timed.record || lap->lapTime < *timed.record - 0.0005f;
        _newLapRecord = _newLapRecord || timed.newRecord;
    }
    if (raceUI != nullptr) {
        raceUI->SetTimedLap(lap->index + 1, lap->lapTime);
    }
    // The first record on a track has nothing to be measured against, so no gap is shown for it.
    if (raceUI != nullptr && timed.flying && timed.record) {
        raceUI->SetLapRecordGap(lap->index + 1, lap->lapTime - *timed.record, timed.newRecord);
    }
    _laps.push_back(timed);
    // With no ghost time known, the first flying lap passes. Against a ghost of 75.5, a lap of
    // 75.5 stops here and one of 75.4 goes on.
    if (!timed.flying || (_ghostLapTime && *_ghostLapTime <= lap->lapTime)) {
        return;
    }
    Ghost ghost;
    ghost.track = track;
    ghost.ship = shipId;
    ghost.fingerprint = _fingerprint;
    ghost.lapTime = lap->lapTime;
    ghost.poses = std::move(lap->poses);
    _lastGhostBytes = GhostCodec::Encode(ghost).size();
    if (GhostStore::Offer(_folder, ghost)) {
        ++_ghostsSaved;
    }
    // Set even when Offer declines the ghost, so later laps are compared with this one.
    _ghostLapTime = ghost.lapTime;
    // The next lap races the lap just flown.
    if (GhostPlayer* player = _ghostPlayer.Get()) {
        player->SetGhost(std::move(ghost));
    } else if (race->timeTrial || ghostInRaces || engine::Prefs::GetInt(kGhostInRacesKey, 0) == 1) {
        // No ghost is on the track yet, so this lap's ghost is spawned under the same conditions
        // that Begin uses.
        if (GhostPlayer* spawned = GhostPlayer::Spawn(std::move(ghost))) {
            spawned->Follow(car);
            _ghostPlayer = spawned;
        }
    }
}

void RecordKeeper::Finish() {
    _finished = true;
    if (race->timeTrial) {
        return;
    }
    const ship::CarController& car = *_car.Get();
    const std::string track = TrackId();
    LapRecords& records = RecordsFor(_folder);
    // Read before OfferRace for the same reason as the lap record in TimeLap.
    const std::optional<float> raceRecord = records.BestRace(track, race->noLaps);
    const bool newRaceRecord =
        car.GetLapCount() >= race->noLaps &&
        records.OfferRace(track, car.GetShipData().shipId, race->noLaps, car.GetTotalRaceTime()) &&
        (!raceRecord || car.GetTotalRaceTime() < *raceRecord);
    if (resultsRecordText == nullptr) {
        return;
    }
    std::string line;
    if (_newLapRecord) {
        line = "New lap record! " + LapTimeText(*records.BestLap(track));
    } else if (std::optional<float> record = records.BestLap(track)) {
        line = "Lap record " + LapTimeText(*record);
    }
    // Both parts can appear, as in "New lap record! 1:15.500  ·  New race record! 3:50.250"; the
    // separator is left out when there is no lap part.
    if (newRaceRecord) {
        line += (line.empty() ? "" : "  ·  ") + std::string("New race record! ") + LapTimeText(car.GetTotalRaceTime());
    }
    resultsRecordText->text = line;
}

} // namespace race
