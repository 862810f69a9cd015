#pragma once

#include <functional>
#include <vector>

namespace engine {

class World;

// One frame, in this order:
//   FrameStart systems (scene loads) → Input systems → fixed steps while the scaled-time accumulator
//   holds a full 0.02 s (each: every FixedUpdate, then the FixedStep systems: physics and its contact
//   callbacks) → Start of new components → Update → Routine systems → Tween systems → LateUpdate →
//   Render systems → EndOfFrame systems → destruction of destroyed objects.
class FrameLoop {
public:
    enum class Phase { FrameStart, Input, FixedStep, Routines, Tweens, Render, EndOfFrame, Count };
    using SystemId = int;

    explicit FrameLoop(World& world);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // The loop of the running game (or test); null when none exists.
    static FrameLoop* Current();

    SystemId AddSystem(Phase phase, std::function<void()> system);
    void RemoveSystem(SystemId id);

    // Advances one frame by `realSeconds` of wall-clock time (clamped to Time::kMaximumDeltaTime).
    void RunFrame(float realSeconds);
    // Headless frames of exactly 1/60 s, as fast as the machine allows.
    void RunHeadlessFrames(int frames);
    int FixedStepsLastFrame() const { return _fixedStepsLastFrame; }
    // Drops the time already gathered towards the next fixed step, so that the frames after this fall
    // on fixed steps as in a fresh run (a seeded run repeats itself whatever ran before it).
    void RestartFixedSteps() { _accumulator = 0.0; }
    World& world() const { return _world; }

private:
    struct System {
        SystemId id;
        Phase phase;
        std::function<void()> run;
    };
    void RunPhase(Phase phase);

    World& _world;
    std::vector<System> _systems;
    SystemId _nextId = 1;
    double _accumulator = 0.0;
    int _fixedStepsLastFrame = 0;
    FrameLoop* _previous = nullptr;
};

} // namespace engine
