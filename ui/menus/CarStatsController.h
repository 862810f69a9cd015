#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Image.h>

namespace ui {

// Three bars (speed, acceleration, boost) filled to a fraction of their length.
class CarStatsController : public engine::Component {
public:
    engine::Image* SpeedBar = nullptr;
    engine::Image* AccBar = nullptr;
    engine::Image* BoostBar = nullptr;

    static constexpr float kTweenSeconds = 0.3f;

    void SetStats(float speedFraction, float accFraction, float boostFraction);
    void TweenStats(float speedFraction, float accFraction, float boostFraction);

    void Start() override;

private:
    float _speedFraction = 0.0f;
    float _accFraction = 0.0f;
    float _boostFraction = 0.0f;
};

} // namespace ui
