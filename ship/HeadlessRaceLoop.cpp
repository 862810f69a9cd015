/*
 * Steps the game in batches of frames and, after each batch, updates a record of every watched
 * ship. Watch adds records and Run drives the batches, with Look judging one ship at a time.
 * Records are only appended, never removed, so an index from Watch stays valid after its ship is
 * gone.
 */
#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>
#include <engine/physics/Rigidbody.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <ship/CarController.h>
#include <ship/HeadlessRaceLoop.h>

#include <cmath>

namespace ship {

namespace {

// Rounded to a whole number, since the reciprocal of a float frame time can land just beside it.
const float kFramesPerSecond = static_cast<float>(std::lround(1.0f / engine::Time::kHeadlessFrameTime));

} // namespace

HeadlessRaceLoop::HeadlessRaceLoop(engine::FrameLoop& loop, const Settings& settings)
    : _loop(loop), _settings(settings) {}

float HeadlessRaceLoop::SecondsOf(long long frames) {
    return static_cast<float>(static_cast<double>(frames) * engine::Time::kHeadlessFrameTime);
}

std::size_t HeadlessRaceLoop::Watch(CarController& car) {
    // Looked up by address, so that a look at a large field does not grow with its square; an address
    // that a destroyed ship left behind may come back as a new ship, which is watched on its own.
    if (std::optional<std::size_t> known = IndexOf(&car)) {
        return *known;
    }
    Watched ship;
    ship.car = &car;
    // Overwrites an entry left by a destroyed ship at this address; the old record keeps its own
    // index.
    _index[&car] = _ships.size();
    _ships.push_back(ship);
    return _ships.size() - 1;
}

std::optional<std::size_t> HeadlessRaceLoop::IndexOf(const CarController* car) const {
    auto found = _index.find(car);
    if (found == _index.end() || _ships[found->second].car.Get() != car) {
        return std::nullopt;
    }
    return found->second;
}

void HeadlessRaceLoop::Look(Watched& ship) {
    CarController* car = ship.car.Get();
    // Returns before touching the other fields, which keep their values from the last look.
    if (car == nullptr || !car->IsAlive) {
        ship.knockedOut = true;
        return;
    }
    const auto* body = car->GetComponent<engine::Rigidbody>();
    const bool finite = car->transform().Position().IsFinite() && car->transform().Rotation().IsFinite() &&
                        (body == nullptr || body->Velocity().IsFinite());
    ship.finite = ship.finite && finite;
    if (!ship.finished) {
        ship.laps = car->GetLapCount();
        ship.dooms = car->GetDoomCount();
        ship.racingFrame = _frames;
        if (ship.laps >= _settings.laps) {
            ship.finished = true;
            ship.finishFrame = _frames;
        }
    }
    // Tuples compare left to right, so lap 1 on layer 0 beats lap 0 on layer 40. Progress is still
    // tracked after the finish.
    const Progress now{car->GetLapCount(), car->GetGraphLayer(), car->GetLayerDist()};
    if (now > ship.best) {
        ship.best = now;
        ship.bestFrame = _frames;
    } else if (!ship.finished &&
               static_cast<float>(_frames - ship.bestFrame) > _settings.strandedSeconds * kFramesPerSecond) {
        // Nothing clears this flag, and it does not end the run. With one look a second and a
        // 15-second limit, the 16th look without progress sets it.
        ship.stranded = true;
    }
}

void HeadlessRaceLoop::Run(const Hooks& hooks) {
    for (;;) {
        _loop.RunHeadlessFrames(_settings.framesPerCheck);
        _frames += _settings.framesPerCheck;
        ++_checks;
        // Runs before the loop over _ships because a Watch call from the hook may reallocate that
        // vector.
        if (hooks.beforeCheck) {
            hooks.beforeCheck();
        }
        // A loop that watches no ship runs until a bound or its caller ends it.
        bool allDone = !_ships.empty();
        for (Watched& ship : _ships) {
            Look(ship);
            allDone = allDone && (ship.finished || ship.knockedOut);
        }
        // Called on the final look too, so the caller's tallies include it.
        const bool goOn = !hooks.afterCheck || hooks.afterCheck();
        if (allDone || !goOn || _frames >= _settings.maxFrames || Seconds() >= _settings.maxSeconds) {
            return;
        }
    }
}

} // namespace ship
