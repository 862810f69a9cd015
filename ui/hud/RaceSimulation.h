#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A whole race without window or sound, as fast as the machine allows: the race scene on one track,
// every ship flown by its driver (the player's ship by the AI driver, as after the finish), until every
// ship has finished or the time limit has passed. For designers tuning tracks and for the tests.
class RaceSimulation {
public:
    struct Options {
        std::string track;
        // Ships on the grid and laps; negative: the race controller's defaults (30 ships, 3 laps).
        int cars = -1;
        int laps = -1;
        std::optional<std::uint64_t> seed;
        // Every grid slot AI: no player ship, no HUD updates.
        bool aiOnly = false;
        // Game seconds after which the race is called and the ships still racing are listed as not finished.
        float maxSeconds = 1800.0f;
        // "PIECE:DISTANCE": the field lined up there, the first ship in front, instead of on the grid; empty:
        // the grid.
        std::string startAt;

        // A problem with the options as one line, or none.
        std::optional<std::string> Problem() const;
    };

    struct Standing {
        int position = 0;
        std::string name;
        std::string ship;
        int laps = 0;
        // Seconds from the start signal to the finish (or to the end of the run when not finished).
        float time = 0.0f;
        int dooms = 0;
        bool finished = false;
        bool player = false;
        bool knockedOut = false;
        // Brought into the race after the start (the tutorial's traffic), not on the grid.
        bool traffic = false;
    };

    struct Result {
        std::string track;
        // Every ship that raced: the grid and any traffic.
        int cars = 0;
        // Where the field lined up when not on the grid ("PIECE:DISTANCE"); empty: the grid.
        std::string startAt;
        // Ships on the grid; fewer than `requestedCars` when the start piece (or the piece behind the place)
        // holds no more.
        int gridCars = 0;
        int requestedCars = 0;
        int laps = 0;
        float simulatedSeconds = 0.0f;
        long long frames = 0;
        // The time limit was reached with ships still racing (neither finished nor knocked out).
        bool timedOut = false;
        int unfinished = 0;
        std::vector<Standing> standings;
    };

    // Exit codes of RunProgram.
    static constexpr int kExitRaced = 0;
    // Nothing could race: no readable game data, a track file that does not load or that the track
    // validator rejects, a grid without a single ship.
    static constexpr int kExitCannotRace = 1;
    static constexpr int kExitBadOption = 2;
    // The race was called at its time limit with ships still racing; the standings are printed.
    static constexpr int kExitTimeLimit = 3;

    // Runs in the current world and frame loop (which must have a physics world); the components and
    // scenes must be registered (RaceScene::Register). None, with `error` set, when the options are bad,
    // the track is unknown, or nothing could race (see kExitCannotRace); `exitCode`, when given, is then
    // set to the program's exit code for it.
    static std::optional<Result> Run(const Options& options, std::string& error, int* exitCode = nullptr);
    // The options' problem, or the unknown track's, as one line; none when the race can be tried.
    static std::optional<std::string> OptionsProblem(const Options& options);
    // Why no race can be run in this process (no game-wide manager, or game data it could not read), or none.
    static std::optional<std::string> GameDataProblem();

    static std::string FormatText(const Result& result);
    static std::string FormatJson(const Result& result);

    // The whole program of `halvane --headless --race TRACK`: its own world, physics and silent sound, the
    // standings on stdout (JSON with `json`). Exit code kExitRaced, kExitTimeLimit (with the standings and
    // one line on stderr), or kExitBadOption or kExitCannotRace with one line on stderr. A grid smaller
    // than asked for races, and says so on stderr and in the standings.
    static int RunProgram(const Options& options, bool json);

    // Runs `race` in a world of its own — objects, frame loop, physics and silent sound, with the game and
    // the race scene registered — as every headless race program does; sound is shut down after it.
    static void RunInHeadlessWorld(const std::function<void()>& race);
};

} // namespace ui
