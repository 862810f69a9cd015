#pragma once

#include <engine/core/Component.h>

namespace game {

// An optional title card between cup races: after a second, holding "Fire1" moves on to the next race.
class StartScreen : public engine::Component {
public:
    // Scaled seconds before a press counts, so the press that opened the screen does not skip it.
    static constexpr float kClickDelaySeconds = 1.0f;

    void Update() override;
    bool IsClickReady() const { return _clickReady; }

private:
    float _waited = 0.0f;
    bool _clickReady = false;
};

} // namespace game
