#pragma once

#include <engine/core/Component.h>
#include <engine/core/Object.h>
#include <race/GhostStore.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Text;
}
namespace ship {
class CarController;
}

namespace race {

class GhostPlayer;
class GhostRecorder;
class IRaceUI;
class RaceController;

// Keeps the records of the race beside it: times the player's laps (or, in an AI-only time trial, the AI ship's)
// against the lap records, shows each lap's gap to the record on the HUD, keeps a better lap as the track's ghost,
// puts the ghost on the track in a time trial (and in other races when asked), and at the finish offers the race
// time and says on the results what was beaten. Reads the race only: a race with it flies as a race without.
class RecordKeeper : public engine::Component {
public:
    // The preference that puts the ghost on the track in races other than time trials (int 1; absent or 0: off).
    static constexpr const char* kGhostInRacesKey = "GhostInRaces";

    // --- Set by the race scene ---
    RaceController* race = nullptr;
    IRaceUI* raceUI = nullptr;
    // The line of the results card that tells the records of the race.
    engine::Text* resultsRecordText = nullptr;
    // Where records and ghosts are kept; empty: the run's data folder (and none there: in memory only).
    std::filesystem::path dataFolder;
    // Shows the ghost in races other than time trials (also set by the preference above).
    bool ghostInRaces = false;

    struct TimedLap {
        int index = 0;
        float time = 0.0f;
        // The record it was measured against (the track's best before this lap), if there was one.
        std::optional<float> record;
        bool newRecord = false;
        // Began at the line (every lap but the one from the grid): only these count as records and ghosts.
        bool flying = false;
    };

    void Update() override;

    const std::vector<TimedLap>& laps() const { return _laps; }
    std::uint64_t fingerprint() const { return _fingerprint; }
    // What became of the track's ghost at the start: none, shown, recorded on another version, refused.
    GhostStore::LoadResult ghostAtStart() const { return _ghostAtStart; }
    GhostPlayer* ghostPlayer() const { return _ghostPlayer.Get(); }
    const ship::CarController* followed() const { return _car.Get(); }
    // Ghosts written during this race, the last one's file size.
    int ghostsSaved() const { return _ghostsSaved; }
    std::size_t lastGhostBytes() const { return _lastGhostBytes; }
    const std::filesystem::path& folder() const { return _folder; }

private:
    void Begin();
    void TimeLap();
    void Finish();
    std::string TrackId() const;

    bool _begun = false;
    bool _finished = false;
    std::filesystem::path _folder;
    engine::WeakRef<ship::CarController> _car;
    GhostRecorder* _recorder = nullptr;
    engine::WeakRef<GhostPlayer> _ghostPlayer;
    std::uint64_t _fingerprint = 0;
    GhostStore::LoadResult _ghostAtStart = GhostStore::LoadResult::None;
    std::optional<float> _ghostLapTime;
    std::vector<TimedLap> _laps;
    bool _newLapRecord = false;
    int _ghostsSaved = 0;
    std::size_t _lastGhostBytes = 0;
};

} // namespace race
