#pragma once

#include <engine/core/Object.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {
class FrameLoop;
}

namespace ship {

class CarController;

// The one loop of every headless race: steps the frame loop in fixed headless frames and looks at the
// field every few frames until every ship has done its laps or been knocked out, the time runs out, or
// the caller calls the race off. Whoever set the race up (a bare grid of AI ships, or the whole race
// scene) decides how often it looks and what it does between looks.
class HeadlessRaceLoop {
public:
    struct Settings {
        int laps = 3;
        // Headless frames between two looks at the field: every frame for exact finishing times, once a
        // second where only the shape of the race matters.
        int framesPerCheck = 1;
        // The run ends at the first look at or past either bound, both counted from its first frame.
        long long maxFrames = std::numeric_limits<long long>::max();
        float maxSeconds = std::numeric_limits<float>::infinity();
        // A ship that has not moved on along the track graph for longer than this is stranded.
        float strandedSeconds = 15.0f;
    };

    // Completed laps, then a later graph layer, then further along it: how far a ship has come.
    using Progress = std::tuple<int, int, float>;

    // One ship as the loop last saw it, kept after the ship has been knocked out and destroyed.
    struct Watched {
        engine::WeakRef<CarController> car;
        // Completed laps and doom resets at the last look while it was racing: frozen at the finish.
        int laps = 0;
        int dooms = 0;
        // Frame of that look.
        long long racingFrame = 0;
        long long finishFrame = -1;
        bool finished = false;
        bool knockedOut = false;
        bool stranded = false;
        // Every position, velocity and rotation stayed finite.
        bool finite = true;
        // The furthest it has come, and the frame it got there.
        Progress best{-1, -1, 0.0f};
        long long bestFrame = 0;
    };

    // What the caller does around each look at the field.
    struct Hooks {
        // Before the look: ships that joined the race since the last one are watched from here.
        std::function<void()> beforeCheck;
        // After the look; false calls the race off.
        std::function<bool()> afterCheck;
    };

    HeadlessRaceLoop(engine::FrameLoop& loop, const Settings& settings);

    // Watches `car` from the next look on; its index in Ships(). A ship already watched is not added twice.
    std::size_t Watch(CarController& car);
    // Where in Ships() a ship still alive is watched, or none.
    std::optional<std::size_t> IndexOf(const CarController* car) const;

    // Runs at least one look, then until every watched ship is done (never, when it watches none), a bound
    // is reached or the caller ends it.
    void Run(const Hooks& hooks = {});

    const std::vector<Watched>& Ships() const { return _ships; }
    long long Frames() const { return _frames; }
    long long Checks() const { return _checks; }
    // Game seconds in whole headless frames, so that a seeded run reads the same in any process.
    float Seconds() const { return SecondsOf(_frames); }
    static float SecondsOf(long long frames);

private:
    void Look(Watched& ship);

    engine::FrameLoop& _loop;
    Settings _settings;
    std::vector<Watched> _ships;
    std::unordered_map<const CarController*, std::size_t> _index;
    long long _frames = 0;
    long long _checks = 0;
};

} // namespace ship
