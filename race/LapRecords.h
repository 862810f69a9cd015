#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace race {

// The player's best lap and best race times, per track and per ship, kept in "records/records.json" in the data
// folder (beside the ghosts). A time is kept only when it beats the one held; each change is written at once and
// durably. A damaged file is reported in one error line, kept aside, and the game goes on without records.
//
// The file:
//   {"format": "halvane-lap-records", "version": 1,
//    "records": [{"track": "harbour_loop", "ship": "ship_01", "bestLap": 61.25,
//                 "races": [{"laps": 3, "time": 190.5}]}]}
// "bestLap" is missing until a lap has been timed; "races" holds one best per number of laps raced.
class LapRecords {
public:
    static constexpr const char* kFolder = "records";
    static constexpr const char* kFileName = "records.json";
    static constexpr int kVersion = 1;
    // Bounds of what a file may hold: far beyond what the game writes, short of what could stall a load.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr std::size_t kMaxNameLength = 64;
    static constexpr int kMaxLaps = 99;

    struct RaceTime {
        int laps = 0;
        float time = 0.0f;
    };
    struct Entry {
        std::string track;
        std::string ship;
        std::optional<float> bestLap;
        std::vector<RaceTime> races;
    };

    // Records that live in memory only (a run without a data folder).
    LapRecords() = default;
    // The records kept in `dataFolder`; an empty path keeps them in memory.
    static LapRecords Open(const std::filesystem::path& dataFolder);
    // The records of this run's data folder (the game-wide options), opened on first use.
    static LapRecords& Shared();
    // Forgets the shared records, so that the next Shared() reads the data folder again (tests, a new folder).
    static void ResetShared();

    // The best lap on `track` with any ship (the track's record), or with `ship` only.
    std::optional<float> BestLap(const std::string& track) const;
    std::optional<float> BestLap(const std::string& track, const std::string& ship) const;
    // The best time for a race of `laps` laps on `track`, with any ship.
    std::optional<float> BestRace(const std::string& track, int laps) const;

    // Offers a time. True when it beat what `ship` held on `track` (and so was kept and saved).
    bool OfferLap(const std::string& track, const std::string& ship, float seconds);
    bool OfferRace(const std::string& track, const std::string& ship, int laps, float seconds);

    const std::vector<Entry>& entries() const { return _entries; }
    const std::filesystem::path& file() const { return _file; }

    // The file's text for these entries, and the entries of a file's text (false with `problem` set for anything
    // that is not a records file of this version within the bounds above).
    static std::string Serialise(const std::vector<Entry>& entries);
    static bool Parse(const std::string& text, std::vector<Entry>& entries, std::string& problem);

private:
    Entry& EntryFor(const std::string& track, const std::string& ship);
    void Save();

    std::filesystem::path _file;
    std::vector<Entry> _entries;
};

} // namespace race
