/*
 * Runs a seeded race of AI ships without rendering and condenses it into per-ship records and
 * summary figures. Load must come first, since the start piece it finds is what SpawnShips builds
 * the grid on; Run then starts the spawned ships and hands the stepping to HeadlessRaceLoop. The
 * ship list and the loop's watch list share one order, and both the overtake count and the final
 * records depend on that. RunRace chains the three steps after seeding the random generator.
 */
#include <curves/CurveDefinition.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/math/Random.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/GameData.h>
#include <game/RacerDefinition.h>
#include <ship/AICarController.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/HeadlessRace.h>
#include <ship/HeadlessRaceLoop.h>
#include <ship/ShipTemplates.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/StartGrid.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ship {

int HeadlessRaceResult::Finished() const {
    return static_cast<int>(std::count_if(ships.begin(), ships.end(), [](const auto& s) { return s.finished; }));
}

int HeadlessRaceResult::Stranded() const {
    return static_cast<int>(std::count_if(ships.begin(), ships.end(), [](const auto& s) { return s.stranded; }));
}

bool HeadlessRaceResult::AllFinite() const {
    return std::all_of(ships.begin(), ships.end(), [](const auto& s) { return s.finite; });
}

// Divides total resets by total laps over the whole field, so 6 resets in 12 laps give 0.5. When
// no lap was completed it returns the plain reset count, which keeps a field that never got round
// from reading as zero.
float HeadlessRaceResult::DoomsPerShipLap() const {
    int dooms = 0;
    int laps = 0;
    for (const ShipRaceRecord& ship : ships) {
        dooms += ship.dooms;
        laps += ship.completedLaps;
    }
    return laps > 0 ? static_cast<float>(dooms) / static_cast<float>(laps) : static_cast<float>(dooms);
}

// Infinity when no ship completed a lap, unlike SlowestLap and MeanLap, which then return 0.
float HeadlessRaceResult::FastestLap() const {
    float fastest = std::numeric_limits<float>::infinity();
    for (const ShipRaceRecord& ship : ships) {
        for (float lap : ship.lapTimes) {
            fastest = std::min(fastest, lap);
        }
    }
    return fastest;
}

float HeadlessRaceResult::SlowestLap() const {
    float slowest = 0.0f;
    for (const ShipRaceRecord& ship : ships) {
        for (float lap : ship.lapTimes) {
            slowest = std::max(slowest, lap);
        }
    }
    return slowest;
}

// Averages over laps, not over ships: one ship with laps of 40 and 50 and another with a single 60
// give 50.
float HeadlessRaceResult::MeanLap() const {
    float total = 0.0f;
    int count = 0;
    for (const ShipRaceRecord& ship : ships) {
        for (float lap : ship.lapTimes) {
            total += lap;
            ++count;
        }
    }
    return count > 0 ? total / static_cast<float>(count) : 0.0f;
}

bool HeadlessRace::Load(const std::string& trackId) {
    _trackId = trackId;
    engine::GameObject* trackTemplate = engine::Resources::Load("Tracks/" + trackId);
    if (trackTemplate == nullptr) {
        return false;
    }
    // The track has to be in the world before the tag search below, which looks for live objects
    // and not inside the template.
    engine::Instantiate(*trackTemplate);
    std::vector<track::MasterTrackBuilder*> masters;
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag("racetrack")) {
        if (auto* master = object->GetComponent<track::MasterTrackBuilder>()) {
            masters.push_back(master);
        }
    }
    _startPiece = track::RaceTrackBuild::Build(masters).startSegment;
    // A piece without curve points counts as no start piece. Clearing the pointer makes SpawnShips
    // and Run return early after a failed build.
    if (_startPiece == nullptr || _startPiece->curvePoints.empty()) {
        engine::Log::Error("Tracks/{0}: no start piece to put the ships on", trackId);
        _startPiece = nullptr;
        return false;
    }
    return true;
}

std::vector<CarController*> HeadlessRace::SpawnShips(int count, float aiSkill, int laps) {
    _ships.clear();
    engine::GameObject* shipTemplate = engine::Resources::Load(ShipTemplates::kShipTemplate);
    if (_startPiece == nullptr || shipTemplate == nullptr) {
        return _ships;
    }
    // The race's own grid, so that the figures describe the start the game uses.
    const track::StartGrid grid;
    const int perRow = grid.ShipsPerRow(*_startPiece);
    // This guard also protects the division by perRow in the error line further down.
    if (perRow <= 0) {
        engine::Log::Error("Tracks/{0}: the start piece is narrower than one grid column", _trackId);
        return _ships;
    }
    const std::vector<game::CarData>& cars = game::GameData::Current().cars;
    for (int slot = 0; slot < count; ++slot) {
        std::optional<track::StartGrid::Slot> place = grid.SlotAt(*_startPiece, slot);
        if (!place) {
            engine::Log::Error("Tracks/{0}: the start piece is too short for grid row {1}", _trackId, slot / perRow);
            // Ships already placed stay in the race, so the returned list can be shorter than the
            // requested count.
            break;
        }
        // One unit above the grid position, as the race spawns its ships.
        const engine::Vector3 position = place->position + place->point->up;

        // The random draws happen in a fixed order for each slot: car, colour, skill. Reordering
        // them, or adding one between, changes the field that a given seed produces.
        game::RacerDefinition racer;
        if (!cars.empty()) {
            racer.CarID =
                cars[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(cars.size())))].car_id;
        }
        racer.CarColor = engine::Random::Range(1, 4);
        racer.Skill = engine::Random::Range(0, 10);
        racer.Name = fmt::format("AI {0}", slot);
        engine::GameObject* ship = engine::Instantiate(*shipTemplate);
        auto* car = ship->GetComponent<CarController>();
        if (car == nullptr || !car->IsComplete()) {
            // A broken ship has said what its template lacks.
            if (car == nullptr) {
                engine::Log::Error("Ship template {0} has no CarController", ShipTemplates::kShipTemplate);
            }
            // Removed at once so that the incomplete ship is not stepped with the race. The loop
            // stops here because the next ship would come from the same template.
            engine::DestroyImmediate(ship);
            break;
        }
        CarController::Settings settings;
        settings.startPosition = position;
        settings.totalLaps = laps;
        settings.racerDefinition = racer;
        settings.gridSlot = slot;
        settings.aiSkill = aiSkill;
        car->Init(*_startPiece, settings);
        _ships.push_back(car);
    }
    return _ships;
}

HeadlessRaceResult HeadlessRace::Run(const HeadlessRaceOptions& options) {
    HeadlessRaceResult result;
    result.trackId = _trackId;
    result.trackLoaded = _startPiece != nullptr;
    engine::FrameLoop* loop = engine::FrameLoop::Current();
    // With a track but no ships, the result has trackLoaded set and an empty ship list, which
    // tells this case from a failed load.
    if (loop == nullptr || _ships.empty()) {
        return result;
    }
    HeadlessRaceLoop::Settings settings;
    settings.laps = options.laps;
    // Once a second: the figures are about the shape of the race, not the finishing order to the frame.
    settings.framesPerCheck = static_cast<int>(std::lround(1.0f / engine::Time::kHeadlessFrameTime));
    settings.strandedSeconds = options.strandedSeconds;
    // The limit is rounded up to whole seconds and then counted in looks, so it falls exactly on
    // one. The defaults give 150 × 3 = 450 seconds; at 50 frames a second that would be 22500
    // frames.
    const float limit = options.secondsPerLapLimit * static_cast<float>(options.laps);
    settings.maxFrames = static_cast<long long>(std::ceil(limit)) * settings.framesPerCheck;
    HeadlessRaceLoop race(*loop, settings);
    // Ships are watched in list order, so index i means the same ship in _ships, race.Ships() and
    // previousPlace.
    for (CarController* car : _ships) {
        if (AICarController* ai = car->GetAICarController()) {
            ai->opponentAvoidance = options.opponentAvoidance;
        }
        car->StartRace();
        race.Watch(*car);
    }
    // Race order at every look: more laps, then a later graph layer, then further along it.
    std::vector<int> previousPlace(_ships.size(), -1);
    std::vector<std::size_t> order(_ships.size());
    auto countOvertakes = [&] {
        const std::vector<HeadlessRaceLoop::Watched>& ships = race.Ships();
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        // Sorts by the furthest progress reached, best first. Stability matters: tied ships keep
        // their grid order, so a tie cannot shuffle places and add false overtakes.
        std::stable_sort(order.begin(), order.end(),
                         [&ships](std::size_t a, std::size_t b) { return ships[a].best > ships[b].best; });
        for (std::size_t place = 0; place < order.size(); ++place) {
            const std::size_t ship = order[place];
            // Only gains count: a ship moving from place 5 to place 2 adds 3, and the ships it
            // passed add nothing. Finished ships add nothing either, but their places are still
            // recorded because they remain in the order.
            if (previousPlace[ship] > static_cast<int>(place) && !ships[ship].finished) {
                result.overtakes += previousPlace[ship] - static_cast<int>(place);
            }
            previousPlace[ship] = static_cast<int>(place);
        }
        return true;
    };
    // The loop looks at least once before testing its bounds, so a limit of zero has to be caught
    // here for no frame to run.
    if (settings.maxFrames > 0) {
        HeadlessRaceLoop::Hooks hooks;
        hooks.afterCheck = countOvertakes;
        race.Run(hooks);
    }
    // Lap and reset figures come from the ship itself, while the finished, stranded and finite
    // flags come from the loop's record at the same index.
    for (std::size_t i = 0; i < _ships.size(); ++i) {
        const HeadlessRaceLoop::Watched& watched = race.Ships()[i];
        ShipRaceRecord record;
        record.carId = _ships[i]->GetRacerDefinition() ? _ships[i]->GetRacerDefinition()->CarID : "";
        record.completedLaps = _ships[i]->GetLapCount();
        record.lapTimes = _ships[i]->GetLapTimes();
        record.dooms = _ships[i]->GetDoomCount();
        record.finished = watched.finished;
        record.stranded = watched.stranded;
        record.finite = watched.finite;
        result.ships.push_back(std::move(record));
    }
    // Whole seconds, one a look.
    result.simulatedSeconds = static_cast<float>(race.Checks());
    return result;
}

HeadlessRaceResult HeadlessRace::RunRace(const HeadlessRaceOptions& options) {
    // Seeding precedes loading and spawning, so every random draw of the run, from the track build
    // onwards, follows from the seed.
    engine::Random::Seed(options.seed);
    HeadlessRace race;
    if (!race.Load(options.trackId)) {
        HeadlessRaceResult failed;
        failed.trackId = options.trackId;
        return failed;
    }
    race.SpawnShips(options.ships, options.aiSkill, options.laps);
    return race.Run(options);
}

} // namespace ship
