// One fixed step with 100 ships racing on the largest shipped track: every curve follower, driver and
// contact handler (the FixedUpdate pass), then the Bullet step, timed apart so the share of the
// controllers shows. BM_BareBulletStep steps the same bodies with the ship components switched off.
#include "ShipBenchSupport.h"

#include <curves/CurveDefinition.h>
#include <engine/core/GameObject.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>
#include <ship/CarController.h>
#include <track/MasterTrackBuilder.h>
#include <track/TrackBuilder.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int kShips = 100;

// The shipped track whose pieces add up to the longest centre line.
std::string LargestTrack() {
    std::string largest;
    float longest = 0.0f;
    for (const std::string& id : ship::bench::ShippedTracks()) {
        ship::bench::ShipBenchWorld bench;
        engine::LogCapture quiet;
        ship::HeadlessRace race;
        if (!race.Load(id)) {
            continue;
        }
        float length = 0.0f;
        for (track::TrackBuilder* builder : engine::FindObjectsOfType<track::TrackBuilder>()) {
            if (const curves::CurveDefinition* piece = builder->GetCurveDefinition();
                piece != nullptr && !piece->curvePoints.empty()) {
                length += piece->curvePoints.back()->cumDist;
            }
        }
        if (length > longest) {
            longest = length;
            largest = id;
        }
    }
    return largest;
}

const std::string& Track() {
    static const std::string track = LargestTrack();
    return track;
}

// 100 ships put on the grid and raced for a few seconds, so that they are spread along the track.
struct RacingField {
    ship::bench::ShipBenchWorld bench;
    engine::LogCapture quiet;
    ship::HeadlessRace race;
    std::vector<ship::CarController*> ships;

    RacingField() {
        race.Load(Track());
        ships = race.SpawnShips(kShips, 0.9f, 3);
        for (ship::CarController* car : ships) {
            car->StartRace();
        }
        bench.loop.RunHeadlessFrames(60 * 8);
    }
};

void BM_RacingStep(benchmark::State& state) {
    RacingField field;
    double controllers = 0.0;
    double bullet = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        field.bench.world.RunFixedUpdate();
        const auto middle = std::chrono::steady_clock::now();
        field.bench.physics.Step();
        const auto end = std::chrono::steady_clock::now();
        controllers += std::chrono::duration<double, std::milli>(middle - start).count();
        bullet += std::chrono::duration<double, std::milli>(end - middle).count();
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["controllers_ms"] = controllers / steps;
    state.counters["bullet_ms"] = bullet / steps;
    state.counters["controller_share"] = controllers / (controllers + bullet);
    state.SetLabel(Track() + ", " + std::to_string(field.ships.size()) + " ships");
}
BENCHMARK(BM_RacingStep)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_BareBulletStep(benchmark::State& state) {
    RacingField field;
    for (ship::CarController* car : field.ships) {
        for (const auto& component : car->gameObject().Components()) {
            if (dynamic_cast<engine::Rigidbody*>(component.get()) == nullptr &&
                dynamic_cast<engine::Collider*>(component.get()) == nullptr) {
                component->SetEnabled(false);
            }
        }
    }
    for (auto _ : state) {
        field.bench.physics.Step();
    }
    state.SetLabel(Track() + ", " + std::to_string(field.ships.size()) + " ships");
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
