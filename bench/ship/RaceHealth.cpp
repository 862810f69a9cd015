// Races 30 AI ships of each shipped track's race node for 3 laps and prints the health of the race:
// finishers, stranded ships, doom resets per ship and lap, finite state, lap times.
//   ship_race_health [--ships N] [--laps N] [--seed N] [--no-avoidance] [track ...]
#include "ShipBenchSupport.h"

#include <engine/log/Log.h>
#include <game/GameData.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The first race node that names the track decides, in area order; after that the tutorial race is
// tried, and a track found in neither gets 0.9. It reads the current game data, so a
// ShipBenchWorld must have installed that first.
float RaceNodeSkill(const std::string& trackId) {
    const game::GameData& data = game::GameData::Current();
    for (const game::MapArea& area : data.mapAreas) {
        for (const game::RaceNode& node : area.raceNodes) {
            if (node.trackId == trackId) {
                return node.ai_skill;
            }
        }
    }
    return data.tutorialRace.trackId == trackId ? data.tutorialRace.ai_skill : 0.9f;
}

int ParseCount(const char* text, const char* option) {
    // strtol leaves `end` at the first character it could not use, so "12x" fails on the leftover
    // x and an empty text on `end == text`. A number too big for a long comes back clamped to its
    // limit and fails the range check. Zero is refused too, which also holds for the seed.
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > 1000) {
        std::fprintf(stderr, "ship_race_health: %s expects a whole number from 1 to 1000, got \"%s\"\n", option, text);
        std::exit(2);
    }
    return static_cast<int>(value);
}

} // namespace

int main(int argc, char** argv) {
    int ships = 30;
    int laps = 3;
    int seed = 1;
    bool avoidance = true;
    std::vector<std::string> tracks;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value option in last place has nothing after it to read, so it falls through to the
        // unknown option branch and ends the program with 2.
        if ((arg == "--ships" || arg == "--laps" || arg == "--seed") && i + 1 < argc) {
            const int value = ParseCount(argv[++i], arg.c_str());
            (arg == "--ships" ? ships : (arg == "--laps" ? laps : seed)) = value;
        } else if (arg == "--no-avoidance") {
            avoidance = false;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "ship_race_health: unknown option \"%s\"\n", arg.c_str());
            return 2;
        } else {
            tracks.push_back(arg);
        }
    }
    if (tracks.empty()) {
        tracks = ship::bench::ShippedTracks();
    }
    std::printf("| track | ships | skill | finished | stranded | dooms/ship/lap | finite | laps (min / mean / max s) "
                "| overtakes | simulated s |\n|---|---|---|---|---|---|---|---|---|---|\n");
    int failures = 0;
    for (const std::string& track : tracks) {
        // Built anew for each track so that one race's objects, clock and cached resources do not
        // carry over into the next. It also has to come before RaceNodeSkill below, as its
        // constructor installs the game data.
        ship::bench::ShipBenchWorld bench;
        engine::LogCapture quiet;
        ship::HeadlessRaceOptions options;
        options.trackId = track;
        options.ships = ships;
        options.laps = laps;
        options.seed = static_cast<std::uint64_t>(seed);
        options.aiSkill = RaceNodeSkill(track);
        options.opponentAvoidance = avoidance;
        const ship::HeadlessRaceResult result = ship::HeadlessRace::RunRace(options);
        if (!result.trackLoaded) {
            std::printf("| %s | — | — | track did not load | | | | | | |\n", track.c_str());
            // A track that does not load counts as a failure, but the remaining tracks still race.
            ++failures;
            continue;
        }
        std::printf("| %s | %zu | %.2f | %d | %d | %.3f | %s | %.1f / %.1f / %.1f | %d | %.0f |\n", track.c_str(),
                    result.ships.size(), options.aiSkill, result.Finished(), result.Stranded(),
                    result.DoomsPerShipLap(), result.AllFinite() ? "yes" : "NO", result.FastestLap(), result.MeanLap(),
                    result.SlowestLap(), result.overtakes, result.simulatedSeconds);
        // Output sent to a pipe or a file is buffered in blocks; flushing shows each row as soon
        // as its race ends.
        std::fflush(stdout);
        // The finishers are held against the ships in the result, not the number asked for. A
        // track adds at most one failure however many of the three conditions it breaks.
        if (result.Finished() != static_cast<int>(result.ships.size()) || result.Stranded() > 0 ||
            !result.AllFinite()) {
            ++failures;
        }
    }
    // 0 means every track raced cleanly, 1 that at least one failed; 2 is kept for bad arguments.
    return failures == 0 ? 0 : 1;
}
