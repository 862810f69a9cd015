#pragma once

#include <cstdint>

namespace engine {

// The clock of the frame loop. Values are read by game code anywhere; only FrameLoop advances them.
class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

    // Scaled seconds of this frame; inside FixedUpdate, the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime() { return kFixedDeltaTime; }
    // Scaled seconds since start; inside FixedUpdate, the time of the fixed step.
    static float GameTime();
    static float UnscaledTime();
    static float FixedTime();
    static float TimeScale();
    // 0 pauses: no fixed steps and no scaled waits.
    static void SetTimeScale(float scale);
    static std::int64_t FrameCount();
    static bool InFixedTimeStep();
    // Frames per second the windowed loop is capped to; 0 or less means uncapped.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Back to the state of a new run (tests).
    static void Reset();

private:
    friend class FrameLoop;
    struct State;
    static State& Mutable();
};

} // namespace engine
