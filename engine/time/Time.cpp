/*
 * Keeps the one clock that FrameLoop advances and game code reads. Delta and game time switch to
 * fixed-step values while the in-step flag is set; running totals are kept in double and narrowed
 * to float on reading.
 */
#include <engine/time/Time.h>
#include <engine/time/TimeState.h>

namespace engine {

Time::State& Time::Mutable() {
    static State state;
    return state;
}

float Time::DeltaTime() {
    const State& s = Mutable();
    return s.inFixedStep ? kFixedDeltaTime : s.deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Mutable().unscaledDeltaTime;
}
float Time::GameTime() {
    const State& s = Mutable();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::UnscaledTime() {
    return static_cast<float>(Mutable().unscaledTime);
}
float Time::FixedTime() {
    return static_cast<float>(Mutable().fixedTime);
}
float Time::TimeScale() {
    return Mutable().timeScale;
}
// Reaches the deltas when the next frame begins, as this frame's are already computed; negative
// scales become 0.
void Time::SetTimeScale(float scale) {
    Mutable().timeScale = scale < 0.0f ? 0.0f : scale;
}
std::int64_t Time::FrameCount() {
    return Mutable().frameCount;
}
bool Time::InFixedTimeStep() {
    return Mutable().inFixedStep;
}
int Time::TargetFrameRate() {
    return Mutable().targetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
    Mutable().targetFrameRate = framesPerSecond;
}
void Time::Reset() {
    Mutable() = State{};
}

} // namespace engine
