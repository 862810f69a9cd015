#pragma once

#include <engine/time/Time.h>

namespace engine {

// Seconds are kept in double so that long sessions and fixed-step counting do not drift.
struct Time::State {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float timeScale = 1.0f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
};

} // namespace engine
