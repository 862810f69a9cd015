#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace curves {
class CurveDefinition;
}

namespace ship {

class CarController;

// N AI ships raced on a shipped track without the race controller: the track is loaded and built as a
// race builds it, the ships are put on the race's own grid on the start piece and started at once, and the
// world is stepped in headless frames until every ship has done its laps or the time runs out. Needs
// a current world, frame loop and physics world, the game data installed and the ship and track
// components registered.
struct HeadlessRaceOptions {
    std::string trackId;
    int ships = 30;
    int laps = 3;
    float aiSkill = 0.9f;
    std::uint64_t seed = 1;
    // Seconds per lap after which the race is given up.
    float secondsPerLapLimit = 150.0f;
    // A ship that has not moved on along the track graph for this long is stranded.
    float strandedSeconds = 15.0f;
    bool opponentAvoidance = true;
};

struct ShipRaceRecord {
    std::string carId;
    int completedLaps = 0;
    std::vector<float> lapTimes;
    int dooms = 0;
    bool finished = false;
    bool stranded = false;
    // Every position, velocity and rotation stayed finite.
    bool finite = true;
};

struct HeadlessRaceResult {
    std::string trackId;
    bool trackLoaded = false;
    float simulatedSeconds = 0.0f;
    std::vector<ShipRaceRecord> ships;
    // Places gained, summed over every ship and every once-a-second look at the race order.
    int overtakes = 0;

    int Finished() const;
    int Stranded() const;
    bool AllFinite() const;
    // Doom resets per ship per completed lap.
    float DoomsPerShipLap() const;
    float FastestLap() const;
    float SlowestLap() const;
    float MeanLap() const;
};

class HeadlessRace {
public:
    // Loads and builds "Tracks/<trackId>"; false (after an error line) when it has no start piece.
    bool Load(const std::string& trackId);
    // Puts `count` AI ships on the grid; returns them.
    std::vector<CarController*> SpawnShips(int count, float aiSkill, int laps);
    // Runs until every ship has `laps` laps or `limitSeconds` passed.
    HeadlessRaceResult Run(const HeadlessRaceOptions& options);

    static HeadlessRaceResult RunRace(const HeadlessRaceOptions& options);

    curves::CurveDefinition* StartPiece() const { return _startPiece; }

private:
    std::string _trackId;
    curves::CurveDefinition* _startPiece = nullptr;
    std::vector<CarController*> _ships;
};

} // namespace ship
