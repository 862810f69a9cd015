#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A time trial without window or sound: the race scene on one track with its AI ship alone, no pickups, for a
// number of laps. Each lap is timed against the records of the data folder, and the best lap that beats the
// track's ghost becomes the new ghost there: ghosts can be made and checked without a display.
class TimeTrialRun {
public:
    struct Options {
        std::string track;
        int laps = 3;
        std::optional<std::uint64_t> seed;
        // Where records and ghosts are read and written; empty: in memory only (nothing is kept).
        std::filesystem::path dataFolder;
        // Game seconds after which the run stops, laps flown or not.
        float maxSeconds = 1800.0f;
    };

    struct Lap {
        int lap = 0;
        float time = 0.0f;
        bool flying = false;
        std::optional<float> record;
        bool newRecord = false;
    };

    struct Result {
        std::string track;
        std::string ship;
        std::vector<Lap> laps;
        // The best lap that began at the line; none when no such lap was flown.
        std::optional<float> bestLap;
        std::uint64_t fingerprint = 0;
        // What the data folder held for the track when the trial began: "none", "shown", "other-track", "refused".
        std::string ghostAtStart;
        int ghostsSaved = 0;
        std::size_t ghostBytes = 0;
        std::filesystem::path ghostFile;
        float simulatedSeconds = 0.0f;
        long long frames = 0;
    };

    // Runs in the current world and frame loop (as RaceSimulation::Run). None, with `error` set, for an unknown
    // track or a race that never starts.
    static std::optional<Result> Run(const Options& options, std::string& error);

    static std::string FormatText(const Result& result);
    static std::string FormatJson(const Result& result);

    // `halvane --headless --race TRACK --time-trial --ai-only`: its own world, the laps on stdout (JSON with
    // `json`). Exit codes as a headless race's (RaceSimulation): 0 flown, 1 nothing could race, 2 a bad option or
    // an unknown track, 3 called at the time limit before its laps were flown; but for 0, one line on stderr.
    static int RunProgram(const Options& options, bool json);
};

} // namespace ui
