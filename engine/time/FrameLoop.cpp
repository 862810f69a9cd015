/*
 * Turns wall-clock seconds into one frame of the game: the shared clock is advanced first, then
 * the world and the registered systems run on its new values. Fixed steps are paid out of an
 * accumulator that carries its remainder into the next frame. Loops nest, each restoring the one
 * before it, so they must be destroyed in reverse order of creation.
 */
#include <engine/core/World.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/TimeState.h>

#include <algorithm>

namespace engine {

namespace {
FrameLoop* gCurrentLoop = nullptr;
// Rounding slack so that, e.g., three 1/60 s frames hold exactly 0.05 s worth of steps.
constexpr double kAccumulatorSlack = 1e-9;
} // namespace

FrameLoop::FrameLoop(World& world) : _world(world), _previous(gCurrentLoop) {
    gCurrentLoop = this;
}

FrameLoop::~FrameLoop() {
    gCurrentLoop = _previous;
}

FrameLoop* FrameLoop::Current() {
    return gCurrentLoop;
}

FrameLoop::SystemId FrameLoop::AddSystem(Phase phase, std::function<void()> system) {
    SystemId id = _nextId++;
    _systems.push_back({id, phase, std::move(system)});
    return id;
}

void FrameLoop::RemoveSystem(SystemId id) {
    std::erase_if(_systems, [id](const System& system) { return system.id == id; });
}

void FrameLoop::RunPhase(Phase phase) {
    // By index: a system may add systems while it runs.
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        if (_systems[i].phase == phase) {
            // Copied, since a system that adds another may reallocate the vector and move the
            // function being called.
            auto run = _systems[i].run;
            run();
        }
    }
}

void FrameLoop::RunFrame(float realSeconds) {
    Time::State& clock = Time::Mutable();
    float unscaled = std::clamp(realSeconds, 0.0f, Time::kMaximumDeltaTime);
    clock.unscaledDeltaTime = unscaled;
    clock.deltaTime = unscaled * clock.timeScale;
    clock.unscaledTime += unscaled;
    clock.time += clock.deltaTime;
    ++clock.frameCount;

    RunPhase(Phase::FrameStart);
    RunPhase(Phase::Input);

    _accumulator += clock.deltaTime;
    _fixedStepsLastFrame = 0;
    _world.RunStarts();
    // At scale 1, a first 1/60 s frame gathers 0.0167 s and takes no step; the second reaches
    // 0.0333 s, takes one and keeps 0.0133 s.
    while (_accumulator + kAccumulatorSlack >= Time::kFixedDeltaTime) {
        _accumulator -= Time::kFixedDeltaTime;
        clock.fixedTime += Time::kFixedDeltaTime;
        clock.inFixedStep = true;
        _world.RunFixedUpdate();
        RunPhase(Phase::FixedStep);
        clock.inFixedStep = false;
        ++_fixedStepsLastFrame;
    }
    // The slack may let a step run on a hair too little time, leaving a tiny negative remainder.
    if (_accumulator < 0.0) {
        _accumulator = 0.0;
    }

    _world.RunStarts();
    _world.RunUpdate();
    RunPhase(Phase::Routines);
    RunPhase(Phase::Tweens);
    _world.RunLateUpdate();
    RunPhase(Phase::Render);
    RunPhase(Phase::EndOfFrame);
    _world.FlushDestroyed();
}

void FrameLoop::RunHeadlessFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        RunFrame(Time::kHeadlessFrameTime);
    }
}

} // namespace engine
